/*
 * Stores and checks a maintenance password as a salted PBKDF2-HMAC-SHA-256 hash in an INI settings
 * file. set upper-cases and validates the entry, draws a random 16-byte salt, stretches it over
 * 60000 rounds, makes the file mode 0600 and writes salt, hash and rounds as hex. check reads
 * those three values back, recomputes the hash with the stored round count, compares every byte
 * and sets granted_ on a match. Each method opens the settings anew, so calls share no settings
 * object. PasswordGate and the two SetPasswordCommand overloads wrap these for the dialog and the
 * terminal.
 */
#include "dravel/operations/password.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSettings>
#include <QString>

#include "common/core/message_boxes.h"

namespace zintu::dravel {

namespace {

// isValid requires the upper-cased entry to have exactly this many bytes, all of them A to Z.
constexpr int passwordLength = 8;
// Sixteen random bytes, stored as 32 hex characters.
constexpr int saltBytes = 16;
// Eight letters give only 26^8 candidates, so each guess is made slow.
constexpr int defaultRounds = 60000;

// The slash puts each key in group Dravel of the INI file; check accepts an entry only when all
// three keys hold usable values.
const QString saltKey = QStringLiteral("Dravel/PasswordSalt");
const QString hashKey = QStringLiteral("Dravel/PasswordHash");
const QString roundsKey = QStringLiteral("Dravel/PasswordRounds");

// An empty path selects the per-user INI file of organisation Pelk and application Zintu; any
// other path is opened as an INI file.
std::unique_ptr<QSettings> openSettings(const std::string& iniFile)
{
    if (iniFile.empty())
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Pelk"),
                                           QStringLiteral("Zintu"));
    return std::make_unique<QSettings>(QString::fromStdString(iniFile), QSettings::IniFormat);
}

// PBKDF2 with HMAC-SHA-256, one block.
QByteArray stretchedHash(const QByteArray& password, const QByteArray& salt, int rounds)
{
    // The password is the HMAC key and the first block is HMAC(password, salt followed by the
    // block index 1); with rounds equal to 1 the result is that block alone, and it is always 32
    // bytes.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    mac.addData(QByteArray("\x00\x00\x00\x01", 4));
    QByteArray block = mac.result();
    QByteArray out = block;
    for (int i = 1; i < rounds; ++i) {
        // reset clears the data but keeps the key, so every round is an HMAC under the same
        // password of the previous block.
        mac.reset();
        mac.addData(block);
        block = mac.result();
        // Each new block is XORed into the running result, so out is the XOR of all `rounds`
        // blocks.
        for (qsizetype j = 0; j < out.size(); ++j) out[j] = static_cast<char>(out[j] ^ block[j]);
    }
    return out;
}

// The settings file that keeps the hash, made when missing, readable and
// writable by its owner alone, as tools keep secrets. False when it cannot
// be made so (another user's file, a directory that cannot be written).
bool readableByOwnerAlone(const std::string& file)
{
    std::error_code error;
    // A failure here is ignored; it shows up as a failing open below.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    // Its owner may change the mode of a file it cannot write.
    if (::chmod(file.c_str(), 0600) != 0 && errno != ENOENT) return false;
    // No O_TRUNC, so an existing file keeps its contents; the mode passed to open is reduced by
    // the umask, which is why fchmod sets 0600 again.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool made = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return made;
}

// Takes the same time wherever the first difference lies.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // The size is not secret: a stored stretched hash is 32 bytes, like every computed one.
    if (a.size() != b.size()) return false;
    // Differences are ORed together, so the loop runs to the end and the result is nonzero if any
    // byte differs.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// Turns terminal echo off while it lives, when the stream is a terminal.
class HiddenTyping {
public:
    HiddenTyping()
    {
        // When input is not a terminal or its settings cannot be read, active_ stays false and the
        // destructor changes nothing.
        if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_) == 0) {
            termios quiet = saved_;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            // TCSAFLUSH also drops input typed before echo went off.
            active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~HiddenTyping()
    {
        if (active_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    HiddenTyping(const HiddenTyping&) = delete;
    HiddenTyping& operator=(const HiddenTyping&) = delete;
    bool active() const { return active_; }

private:
    termios saved_{};
    bool active_ = false;
};

// False when no line can be read; a trailing carriage return is removed so input with CRLF line
// ends matches.
bool readEntry(std::istream& in, std::string& entry)
{
    if (!std::getline(in, entry)) return false;
    if (!entry.empty() && entry.back() == '\r') entry.pop_back();
    return true;
}

}  // namespace

MaintenancePassword::MaintenancePassword() = default;

MaintenancePassword::MaintenancePassword(std::string iniFile) : iniFile_(std::move(iniFile)) {}

// Only ASCII a to z change: "abcDEF1" becomes "ABCDEF1"; other bytes pass through.
std::string MaintenancePassword::upperCasedEntry(std::string_view entry)
{
    std::string out(entry);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// "dravelok" is valid as "DRAVELOK"; "abc" fails on length and "abcdefg1" fails on the digit.
bool MaintenancePassword::isValid(std::string_view password)
{
    const std::string upper = upperCasedEntry(password);
    if (upper.size() != passwordLength) return false;
    for (char c : upper)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

bool MaintenancePassword::isSet() const
{
    auto settings = openSettings(iniFile_);
    // Only salt and hash are tested; the round count is not, so isSet can be true while check
    // rejects every entry.
    return !settings->value(hashKey).toString().isEmpty() && !settings->value(saltKey).toString().isEmpty();
}

bool MaintenancePassword::check(std::string_view entry)
{
    auto settings = openSettings(iniFile_);
    const QByteArray salt = QByteArray::fromHex(settings->value(saltKey).toString().toLatin1());
    const QByteArray stored = QByteArray::fromHex(settings->value(hashKey).toString().toLatin1());
    bool roundsOk = false;
    const int rounds = settings->value(roundsKey).toInt(&roundsOk);
    // Missing keys, empty hex or a round count that is not a positive integer reject the entry
    // without granting.
    if (salt.isEmpty() || stored.isEmpty() || !roundsOk || rounds < 1) return false;

    const std::string upper = upperCasedEntry(entry);
    // Upper-cased as in set, so "abcdefgh" and "ABCDEFGH" give the same hash.
    const QByteArray typed(upper.data(), static_cast<qsizetype>(upper.size()));
    if (!sameBytes(stretchedHash(typed, salt, rounds), stored)) return false;
    // Nothing in the class clears granted_ again.
    granted_ = true;
    return true;
}

bool MaintenancePassword::AcceptEntry(std::string_view entry)
{
    if (check(entry)) return true;
    common::ErrorBoxAt(335, 100, "Invalid Password");
    return false;
}

bool MaintenancePassword::set(std::string_view password)
{
    if (!isValid(password)) return false;
    const std::string upper = upperCasedEntry(password);
    QByteArray salt(saltBytes, '\0');
    // Each byte is drawn from the system generator in 0 to 255.
    for (char& c : salt) c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    const QByteArray hash =
        stretchedHash(QByteArray(upper.data(), static_cast<qsizetype>(upper.size())), salt, defaultRounds);

    auto settings = openSettings(iniFile_);
    const std::string file = QFile::encodeName(settings->fileName()).toStdString();
    // Before the hash goes in: a rewrite of the settings keeps the file's mode.
    if (!readableByOwnerAlone(file)) return false;
    settings->setValue(saltKey, QString::fromLatin1(salt.toHex()));
    settings->setValue(hashKey, QString::fromLatin1(hash.toHex()));
    // The round count is stored with the hash, so check uses the rounds the hash was made with,
    // even if defaultRounds changes later.
    settings->setValue(roundsKey, defaultRounds);
    settings->sync();
    // True only when sync reports no error and the file still has mode 0600 after the rewrite.
    return settings->status() == QSettings::NoError && readableByOwnerAlone(file);
}

void ShowNoPasswordBox()
{
    common::ErrorBoxAt(100, 100,
                       "No maintenance password is set.|Set one with the command: " + std::string(SetPasswordCommandLine));
}

bool PasswordGate(MaintenancePassword& password, const std::function<bool()>& runPasswordDialog)
{
    // Once granted, no dialog and no settings read.
    if (password.Granted()) return true;
    if (!password.isSet()) {
        ShowNoPasswordBox();
        return false;
    }
    // The dialog returning true is not enough: AcceptEntry must also have matched and set
    // granted_.
    return runPasswordDialog() && password.Granted();
}

int SetPasswordCommand(MaintenancePassword& password, std::istream& in, std::ostream& out)
{
    std::string first;
    std::string second;
    out << "New maintenance password (8 letters A to Z): " << std::flush;
    const bool gotFirst = readEntry(in, first);
    // Echo may be off, so the typed newline is not shown; the program writes one itself.
    out << '\n' << "Type it again: " << std::flush;
    // The second entry is read only when the first was.
    const bool gotSecond = gotFirst && readEntry(in, second);
    out << '\n';
    if (!gotSecond) {
        out << "No password read; nothing changed.\n";
        return 1;
    }
    // Only the first entry is validated; the second must equal it after upper-casing, so
    // "abcdefgh" and "ABCDEFGH" agree.
    if (!MaintenancePassword::isValid(first)) {
        out << "The password must be exactly 8 letters A to Z; nothing changed.\n";
        return 1;
    }
    if (MaintenancePassword::upperCasedEntry(first) != MaintenancePassword::upperCasedEntry(second)) {
        out << "The two entries differ; nothing changed.\n";
        return 1;
    }
    if (!password.set(first)) {
        out << "The settings could not be written; nothing changed.\n";
        return 1;
    }
    out << "Maintenance password set.\n";
    return 0;
}

int SetPasswordCommand(MaintenancePassword& password)
{
    // Echo stays off for both reads and comes back when hidden is destroyed on return.
    HiddenTyping hidden;
    return SetPasswordCommand(password, std::cin, std::cout);
}

}  // namespace zintu::dravel
