#pragma once
// The report print manager: the person chooses one of the five reports, the
// hours to include, a project, dates, a title line and options; OK runs the
// report into a page store, which the preview then shows, from where it is
// printed or saved. Made once for the run and reused: the choices carry
// over from one showing to the next.
#include <array>
#include <string>

#include <QDialog>

#include "platform/report_canvas/report_canvas.h"
#include "zintu/operations/lookups.h"
#include "zintu/operations/operations.h"
#include "zintu/storage/records.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace zintu::reports {

// Which controls a report uses (its pages' orientation is ReportOrientation).
struct ReportControls {
    bool project;       // ProjIDEdit, its label, the description and the pick button
    bool hours;         // RG
    bool startDate;
    bool workRelated;   // "Work Related Only"
    bool billingRates;  // "Show Billing Rates"
};

// By the index of SelectReportRG.
extern const std::array<ReportControls, 5> ReportControlTable;

class TBoxRepMgrForm : public QDialog {
public:
    // configUserID: the "USER=" person of the configuration.
    TBoxRepMgrForm(operations::Operations& operations, const operations::Lookups& lookups, std::string configUserID,
                   QWidget* parent = nullptr);  // FormCreate
    ~TBoxRepMgrForm() override;                 // FormDestroy

    storage::ProjRing ReportProject;
    storage::PersonRing ReportPerson;
    bool Busy = false;
    bool CancelRequested = false;
    // The orientation of the report system's printer, set with the report.
    platform::PageOrientation Orientation = platform::PageOrientation::Portrait;

    QGroupBox* SelectReportRG;
    QButtonGroup* SelectReportButtons;
    QLabel* ProjProjIDLabel;
    QLineEdit* ProjIDEdit;
    QToolButton* DAPickProjIDSB;
    QLabel* ProjDescLabel;
    QLabel* Label1;
    QDateEdit* StartDateEdit;
    QLabel* Label2;
    QDateEdit* EndDateEdit;
    QGroupBox* RG;
    QButtonGroup* RGButtons;
    QLabel* Label3;
    QComboBox* SysRecCbo;
    QCheckBox* WorkRelatedChkBx;
    QCheckBox* ShowBillingRatesChkBx;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* CloseButton;
    QLabel* MyStatusLabel;
    QProgressBar* Gauge1;
    QProgressBar* Gauge2;
    QLabel* FontLabel;

    static constexpr const char* IdleStatus = "Select Report, then click OK to start.";
    static constexpr const char* CancelledStatus = "Report cancelled - incomplete";

    int SelectedReport() const;
    void SelectReport(int report);  // as a click on the item
    int HoursChoice() const;
    // "YYYYMMDD"
    std::string StartDate() const;
    std::string EndDate() const;
    void SetStartDate(const std::string& date);
    void SetEndDate(const std::string& date);

    void SelectReportRGClick();
    void ProjIDEditChange();
    void DAPickProjIDSBClick();
    void EndDateEditChange();
    void OKButtonClick();
    void CancelButtonClick();
    void SetRunning(bool on);
    void LoadChoices();
    // Gauge1 from 0 to the maximum, which is never below 0 (a start date
    // after the end date must not make a report's count of days negative).
    void StartGauge(std::int32_t maximum);

    // Names the printer chosen in Print Setup in the store.
    void RSBeforePrint(platform::PageStore& store) const;

    // The pages of the last run, as the preview got them.
    const platform::PageStore& LastPages() const { return lastPages_; }

protected:
    void showEvent(QShowEvent* event) override;      // FormShow
    void resizeEvent(QResizeEvent* event) override;  // FormResize
    void closeEvent(QCloseEvent* event) override;    // FormClose
    void reject() override;

private:
    class FormProgress;
    // The constructor's steps, in this order.
    void makeChoiceControls();
    void makeButtons();
    void makeProgressControls();
    void layOutControls();
    void connectControls();
    void keepRoomOfHiddenControls();
    void FormShow();
    void runReport(FormProgress& progress);

    operations::Operations& operations_;
    const operations::Lookups& lookups_;
    std::string configUserID_;
    platform::PageStore lastPages_;
};

}  // namespace zintu::reports
