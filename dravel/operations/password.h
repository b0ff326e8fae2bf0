#pragma once
// The maintenance password that guards Create and Restructure. The
// installation sets it with `scripts/run.sh --set-password`; it is kept only as a
// salted, stretched hash in the program's settings, never in clear, and is
// never taken from the command line, logged or shown.
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace zintu::dravel {

// The argument that runs the setting command instead of the window.
inline constexpr std::string_view SetPasswordArgument = "--set-password";
// The command line a person types from the checkout to set the password (the
// run script passes its arguments on to the program it starts).
inline constexpr std::string_view SetPasswordCommandLine = "scripts/run.sh --set-password";

class MaintenancePassword {
public:
    // The program's own settings: the INI file of organisation "Pelk",
    // application "Zintu", group "Dravel", in the user's configuration
    // directory.
    MaintenancePassword();
    // Another INI file (tests, a second installation).
    explicit MaintenancePassword(std::string iniFile);

    // A password has been set for this installation.
    bool isSet() const;

    // Compares an entry with the setting, after lower-case letters have been
    // upper-cased as the dialog does while typing. A match grants the
    // password for the rest of the run.
    bool check(std::string_view entry);

    // The dialog's OK: check, and on a mismatch the "Invalid Password" box.
    bool AcceptEntry(std::string_view entry);

    // True from the first accepted entry until the program ends.
    bool Granted() const { return granted_; }

    // Stores a new password (lower-case letters upper-cased). The settings
    // file is first made readable and writable by its owner alone (0600),
    // whatever mode it had. False, with nothing stored, when it is not
    // exactly 8 letters A to Z or the settings cannot be written so.
    bool set(std::string_view password);

    // Exactly 8 letters A to Z once lower-case letters are upper-cased.
    static bool isValid(std::string_view password);
    static std::string upperCasedEntry(std::string_view entry);

private:
    std::string iniFile_;  // empty: the program's own settings
    bool granted_ = false;
};

// The gate of Create and Restructure, after the command's confirmation:
// true when the command may go on. Asks nothing once granted. When no
// password is set, shows an error box that tells how to set one and gives
// false. Otherwise runs the password dialog, which calls AcceptEntry on OK
// and returns true only when it closed with OK.
bool PasswordGate(MaintenancePassword& password, const std::function<bool()>& runPasswordDialog);

// The error box shown when no password is set.
void ShowNoPasswordBox();

// The setting command: reads the new password twice from `in`, prompting on
// `out`; stores it when both entries agree and are valid. Returns the
// program's exit code (0 when stored).
int SetPasswordCommand(MaintenancePassword& password, std::istream& in, std::ostream& out);
// The same on the terminal, with typing hidden when standard input is one.
int SetPasswordCommand(MaintenancePassword& password);

}  // namespace zintu::dravel
