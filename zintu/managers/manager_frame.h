#pragma once
// The frame every manager dialog is built on: the top panel with the
// record's controls (written as a table of control descriptions), OK, Delete
// and Cancel, the Prev and Next moves, the foreign-key pickers, the keys
// (F1, F4, F7) and the modes. A manager adds only the controls its table
// leaves to it, its checks and the table operations behind them
// (ManagerRecords<T>).
//
// How a manager declares its parts:
// - Controls: one ControlLayout per control in its table; kind Edit, DateEdit
//   (a typed date that is no real date is refused with "Invalid value: " +
//   label), Combo (an unlisted stored value stays), Check or Memo (one per
//   form). Its field names the record field (and the help topic); made with
//   shown::text, number, hours, date, yesNo or lookup it also says how the
//   frame shows that field of Working and reads it back (showFields,
//   readFields). A plain name leaves the control to the manager: its
//   ShowRecord handles it after showFields(), its ReadControls after
//   readFields().
// - Lookup lists: useLookups(lookups) in the constructor of a form with combos.
// - Memo: keepDescLines<LinesTable>(key fields, width, owner key's writer) in
//   the constructor; showFields loads it, storing the record writes it.
// - Child grid: a ManagerChildGrid<View> (manager_child_grid.h) built in the
//   manager's constructor with its ChildGridLayout, depth, columns and Roads
//   (keyFromDisplay, manage, optional prepareAdd, prepareCopy, pick, add),
//   then addChildGrid(grid); two or more grids go on tabs. FormLayout.formSize
//   gives the whole form's size; the grids fill what the panel leaves.
// - Pick move: FormLayout's pickName and the override pickWorking().
//
// Modes: 0 add, 1 copy, 2 edit, 3 deleted by the dialog's Delete button.
// The dialog stores at OK, before it closes, so that a write that fails keeps
// it open in its mode; a move in add or copy mode first stores the record
// (copying the source's dependants in copy mode) and switches to edit mode.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QDialog>
#include <QRect>

#include "zintu/managers/manager_fields.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/shell/launcher/launcher.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QWidget;

namespace zintu::shell {
class TPelk_Env;
}

namespace zintu::managers {

class ChildGrid;

inline constexpr int AddMode = shell::ManageAddMode;
inline constexpr int CopyMode = shell::ManageCopyMode;
inline constexpr int EditMode = shell::ManageEditMode;
inline constexpr int DeletedMode = shell::ManageDeletedMode;

// A description memo's lines (manager_memo.h), as the frame loads and writes them.
class MemoLines {
public:
    virtual ~MemoLines() = default;
    // The owner's stored lines kept as read and shown in the memo; a form
    // without a memo (null) only keeps them, for the fields computed with them.
    virtual void LoadDescMemo(QPlainTextEdit* memo) = 0;
    // The memo's text made into the lines a save writes, only when editable
    // and modified, its text other than shown (read or filled in) and its
    // lines other than those read; the one decision of
    // whether the person changed the memo, which the save's check and its
    // write both follow. False when the text is not kept (the person said no).
    // Whatever asks the person asks here, before the save's write begins.
    virtual bool prepareDescMemo(const QPlainTextEdit* memo, bool editable) = 0;
    // Inside the save's write, before anything is written: the memo as a
    // field of its record, its stored lines read again.
    virtual operations::MemoField readDescMemoAgain() = 0;
    // The lines prepared written, inside the save's write; false when a
    // write failed (reported).
    virtual bool SaveDescMemo() = 0;
    // Whether lines are prepared: the person changed the memo.
    virtual bool prepared() const = 0;
    // After the save's commit: the memo counts as unmodified, and the lines
    // written as read.
    virtual void descMemoStored(QPlainTextEdit* memo) = 0;
    // The manager filled the memo in for lines it has none of (a default
    // text): the person changed the memo only when its text is other than
    // that fill and its lines other than those read.
    virtual void descMemoFilled(const QPlainTextEdit* memo) = 0;
};

// A foreign-key edit's picker button and the label naming the parent row.
struct ForeignLayout {
    const char* edit;         // the edit's object name
    const char* pickerName;   // "ProjPersPersonIDPickerSB"
    const char* pickerHint;   // "Pick Person ID (from a table)"
    const char* labelName;    // "ProjPersPersonIDForeignLabel"
    QRect pickerBounds;
    QRect labelBounds;
    bool pickOnEnter = true;  // entering the empty edit opens the picker
};

// The form's own description: what the frame builds from.
struct FormLayout {
    const char* caption;
    const char* formKey;      // "BoxProjPersMgrForm": the settings key of its bounds
    const char* table;        // "ProjPers": for the help topics of its controls
    const char* windowTopic;  // "Window_BxPrjPer"
    const char* deleteNoun;   // "Project Person Relationship": the noun of the Delete questions
    const char* titleCaption; // "Proj ID:": the caption before the parent's title
    QSize panelSize;
    QRect okBounds, deleteBounds, cancelBounds;
    const char* keyEdit;      // the edit of the record's own key field; null when the caller fixes the key
    const char* editModeFocus;  // the edit that takes the focus on an existing record
    const char* prevName;     // "DAPrevPersonIDSB"; null in a form without moves
    const char* prevHint;
    const char* nextName;
    const char* nextHint;
    QRect prevBounds, nextBounds;
    // The Pick move (Ctrl+F7 as well); none when pickName is null.
    const char* pickName = nullptr;
    const char* pickHint = nullptr;
    QRect pickBounds{};
    // The whole form's size when it has child grids below the panel; a form
    // without them takes the panel's size.
    QSize formSize{};
    // The control that takes the focus on a new or copied record; null: the key edit.
    const char* newRecordFocus = nullptr;
};

class ManagerFrame : public QDialog {
    Q_OBJECT
public:
    ManagerFrame(const FormLayout& form, const std::vector<ControlLayout>& controls,
                 const std::vector<ForeignLayout>& foreign, QWidget* parent = nullptr);
    ~ManagerFrame() override;

    int Mode() const { return mode_; }
    bool Editable() const { return editable_; }
    bool Shown() const { return shown_; }
    // A call of this form is running: a further request gets its own form.
    bool busy() const { return busy_; }

    // The help topic F1 opens now.
    QString helpTopic() const;
    // The designed bounds, before the stored ones were applied.
    QRect designBounds() const { return designBounds_; }

    QLineEdit* edit(const char* name) const { return fields_.edit(name); }
    QComboBox* combo(const char* name) const { return fields_.combo(name); }
    QCheckBox* check(const char* name) const { return fields_.check(name); }
    QPlainTextEdit* memo() const { return memo_; }
    QLabel* foreignLabel(const char* edit) const;
    QToolButton* picker(const char* edit) const;
    QPushButton* okButton() const { return okButton_; }
    QPushButton* deleteButton() const { return deleteButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QToolButton* prevButton() const { return prevButton_; }
    QToolButton* nextButton() const { return nextButton_; }
    QToolButton* pickButton() const { return pickButton_; }
    // The tab set below the grids of a tabbed manager (null with one grid).
    QTabBar* tabSet() const { return tabSet_; }
    const std::vector<ChildGrid*>& childGrids() const { return grids_; }
    // The grid shown now: the selected tab's, or the only one.
    ChildGrid* currentGrid() const;
    QLabel* titleData() const { return titleData_; }
    bool hasMoves() const { return form_.prevName != nullptr; }

    void DAOKButtonClick();
    void DADeleteButtonClick();
    void movePrev() { move(-1); }
    void moveNext() { move(1); }
    void movePick();
    void ResetWindow();
    // The step of every child-grid road and of a move in add or copy mode.
    bool SaveBeforeDetail();
    void UpdateControls();
    bool canDeleteRecords() const { return canDelete(); }
    // The run's environment object, whose rights and week the dialog
    // follows; ManagerForms gives it to every form it makes. None: the
    // defaults.
    void setEnvironment(const shell::TPelk_Env* environment) { environment_ = environment; }

protected:
    // ---- What each manager supplies over its records.
    // Shows Working; by default its fields, then the foreign labels. A
    // manager with controls of its own shows them after showFields().
    virtual void ShowRecord();
    // Reads the controls into Working; by default its fields.
    virtual void ReadControls() { readFields(); }
    // The manager's checks; each failure goes through refuse().
    virtual bool ValidateKey() = 0;
    // Whether a row with Working's key exists (the parent key taken from Display).
    virtual bool workingExists() = 0;
    // Writes Working by the mode (copy: the source's dependants first); false
    // when the table layer refused, which has shown its message. An edit the
    // person changed nothing of writes nothing, and true comes back.
    virtual bool storeWorking() = 0;
    // Whether a field of Working differs from the record as read.
    virtual bool fieldsChanged() const = 0;
    virtual bool eraseWorking() = 0;
    // Steps Working one row back or on, reads it again; the step's status.
    virtual std::uint8_t stepWorking(int n) = 0;
    virtual void workingToDisplay() = 0;
    // Working as it is now counts as read: a later store writes only the
    // fields changed after this (called when a move or pick read Working).
    virtual void keepWorkingAsRead() = 0;
    // The label of a foreign-key edit after a change of its text.
    virtual void ShowForeign(const char* edit) = 0;
    virtual void openPicker(const char* edit) = 0;
    virtual void useViews() = 0;
    virtual void releaseViews() = 0;
    // The Pick move's picker: true when Working took the picked record.
    virtual bool pickWorking() { return false; }
    // The description memo (the lines kept with setDescLines) in the steps
    // of a save: its lines prepared before the write (false: not kept), read
    // again inside it as a field of the record (none without a memo),
    // written after the record (false: a write failed), and the memo
    // unmodified once the write committed.
    bool prepareDescMemo();
    operations::MemoField readDescMemoAgain();
    bool SaveDescMemo();
    // Whether prepareDescMemo found the person's change to write.
    bool descMemoPrepared() const;
    void descMemoStored();
    // The memo's text as the manager just filled it in counts as read.
    void descMemoFilled();
    // UpdateControls' rule for the controls beyond the key edit that only a
    // new record may change (exists: the record is stored).
    virtual void updateKeyControls(bool exists) {}

    // ---- For the managers.
    // What every move does before it moves: the checks, then the record
    // stored (a new or copied one as before a child-grid road), so that no
    // move leaves typed values behind; false when it could not be stored.
    // Also the first step of a manager's own command that stores.
    bool storeBeforeMove();
    // Whether a store would write: a new or copied record, or one whose
    // fields or memo the person changed.
    bool workingChanged() const;
    // The entry's run: shows the dialog modally; false when it ended other than by OK.
    bool runDialog(int mode, bool post);
    // What a showing reads: the record, the views and the grid shown.
    void readForShow();
    void setMode(int mode) { mode_ = mode; }
    void SetEditable(bool post);
    // Places a child grid below the panel; with more than one, each on a tab.
    void addChildGrid(ChildGrid* grid);
    // A control beyond the table's (a calendar button) enabled only while editable.
    void enableWhenEditable(QWidget* widget);
    // The edit, key edit included, read-only and button-coloured or writable.
    void setEditWritable(QLineEdit* edit, bool writable);
    // "Invalid value: " + label beside the edit, which takes the focus; false.
    bool refuse(const char* edit);
    // The same with the field named apart from its label ("Project ID").
    bool refuse(const char* edit, const char* fieldName);
    // A control the manager builds itself (a radio group): its focus, or a
    // child's, gives the field's help topic as the table's controls do.
    void setFieldTopic(QWidget* control, const char* field) { fieldTopics_.push_back({control, field}); }
    // The top panel: a manager places its own buttons there.
    QWidget* panel() const { return panel_; }
    // "Duplicate ID" at 100, 100 and the key edit focused; false.
    bool refuseDuplicate();
    // Another user changed the record shown since the dialog read it: says
    // so at 100, 100; false. The caller then shows the stored row. Lines
    // kept without a memo to show them, when another user changed them, are
    // named in the box: the person would see no change.
    bool refuseChangedMeanwhile();
    bool inShow() const { return inShow_; }
    void setInShow(bool on) { inShow_ = on; }
    bool canDelete() const;
    // What the dialog reads of the environment: the rights, the week's last day.
    const shell::TPelk_Env& environment() const;
    // The controls reached by name (FieldBinding says how each converts).
    std::string text(const char* edit) const { return fields_.text(edit); }
    void setText(const char* edit, std::string_view text) { fields_.setText(edit, text); }
    void setDate(const char* edit, std::string_view date) { fields_.setDate(edit, date); }
    std::string date(const char* edit) const { return fields_.date(edit); }
    std::string hhmm(const char* edit) const { return fields_.hhmm(edit); }
    void setChecked(const char* name, bool on) { fields_.setChecked(name, on); }
    bool checked(const char* name) const { return fields_.checked(name); }
    void showLookup(const char* name, const std::vector<LookupItem>& items, std::string_view value)
    {
        fields_.showLookup(name, items, value);
    }
    std::string lookupValue(const char* name) const { return fields_.lookupValue(name); }
    const FormLayout& form() const { return form_; }

    // The table's converted fields (RecordField) of Working shown in their
    // controls, the memo's lines loaded; and read back into Working.
    void showFields();
    void readFields();
    // The run's lookup rings, for the combos' lists.
    void useLookups(const operations::Lookups& lookups) { fields_.useLookups(lookups); }
    // The description memo's lines: loaded by showFields, written by SaveDescMemo.
    // unseenName: what they are in plain words ("invoice text"), for the
    // box of a form that keeps them without a memo to show them.
    void setDescLines(std::unique_ptr<MemoLines> lines, const char* unseenName = nullptr);
    // Working's field by its name in the row; ManagerRecords reaches it.
    virtual FieldValue workingField(std::string_view name) const = 0;
    virtual void setWorkingField(std::string_view name, FieldValue value) = 0;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Gives back the views the showing (or the read for it) took.
    void releaseShown();
    // The constructor's steps: the parent's title, the table's controls
    // with their labels, the foreign keys' pickers and labels, the moves,
    // the buttons, and the window's size and kept bounds.
    void buildTitle();
    void buildControls();
    QWidget* makeControl(const ControlLayout& entry);
    void buildForeignKeys();
    void buildMoves();
    void buildButtons();
    void placeWindow();
    void move(int n);
    // The manager's checks, then the dates typed.
    bool validate();
    void selectTab(int index);
    void placeGrids();
    void colourEdit(QLineEdit* edit, bool writable);

    const FormLayout& form_;
    const shell::TPelk_Env* environment_ = nullptr;
    std::vector<ForeignLayout> foreign_;
    QWidget* panel_;
    FieldBinding fields_;
    QLabel* titleData_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QToolButton* prevButton_ = nullptr;
    QToolButton* nextButton_ = nullptr;
    QToolButton* pickButton_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    std::unique_ptr<MemoLines> descLines_;
    const char* descLinesName_ = nullptr;
    // The save's last read found the lines changed by another user.
    bool descLinesChangedMeanwhile_ = false;
    QRect memoDesign_;
    std::vector<QWidget*> editOnly_;
    std::vector<ChildGrid*> grids_;
    QStackedWidget* noteBook_ = nullptr;
    QTabBar* tabSet_ = nullptr;
    int currentTab_ = -1;
    int mode_ = AddMode;
    bool editable_ = true;
    bool shown_ = false;
    bool inShow_ = false;
    bool busy_ = false;
    // The first showing of runDialog finds its reads done.
    bool readBeforeShow_ = false;
    QRect designBounds_;
    std::vector<std::pair<QWidget*, const char*>> fieldTopics_;
    // The foreign-key edit that lost the focus with its window or to a popup.
    const QWidget* focusAway_ = nullptr;
};

}  // namespace zintu::managers
