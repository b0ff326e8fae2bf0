#pragma once
// What Qt writes on standard error while one lives: its messages are
// caught instead, so that a test can tell a step that writes none.
#include <string>
#include <string_view>
#include <vector>

#include <QtGlobal>
#include <QString>

namespace zintu::testing {

class QtMessages {
public:
    QtMessages()
    {
        current() = this;
        previous_ = qInstallMessageHandler(&QtMessages::keep);
    }
    ~QtMessages()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    QtMessages(const QtMessages&) = delete;
    QtMessages& operator=(const QtMessages&) = delete;

    std::vector<std::string> messages;

    // The messages that hold `word` (the offscreen platform has words of
    // its own about the windows shown).
    std::vector<std::string> naming(std::string_view word) const
    {
        std::vector<std::string> found;
        for (const std::string& message : messages)
            if (message.find(word) != std::string::npos) found.push_back(message);
        return found;
    }

private:
    static QtMessages*& current()
    {
        static QtMessages* catching = nullptr;
        return catching;
    }
    static void keep(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        if (current() != nullptr) current()->messages.push_back(text.toStdString());
    }

    QtMessageHandler previous_ = nullptr;
};

}  // namespace zintu::testing
