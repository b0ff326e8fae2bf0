#pragma once
// Points the user's settings (INI format) at a temporary directory while it
// lives, so that no test reads or writes the real ones.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <QSettings>
#include <QString>

namespace zintu::testing {

class TemporarySettings {
public:
    TemporarySettings()
    {
        static int serial = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("zintu-settings-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(root_.string()));
    }
    ~TemporarySettings()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
        // Anything written after this lands nowhere that matters, and in
        // no folder another test program shares.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(root_.string() + "-closed"));
    }
    TemporarySettings(const TemporarySettings&) = delete;
    TemporarySettings& operator=(const TemporarySettings&) = delete;

    // The file the program's layouts go to.
    std::filesystem::path file() const { return root_ / "Pelk" / "Zintu.ini"; }
    std::string text() const
    {
        std::string out;
        if (FILE* in = std::fopen(file().c_str(), "rb")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) out.append(buffer, n);
            std::fclose(in);
        }
        return out;
    }
    void write(const std::string& text) const
    {
        std::filesystem::create_directories(file().parent_path());
        if (FILE* out = std::fopen(file().c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), out);
            std::fclose(out);
        }
    }

private:
    std::filesystem::path root_;
};

}  // namespace zintu::testing
