#pragma once

#include "platform/MessageBox.h"
#include "platform/Outcome.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

// A build command of the font tool reports to its window in an Outcome: whether it
// produced its output, and the message boxes to show when it ends, in order.

// How a build talks to its window while it runs. `progress` receives the text of the
// progress control (the window shows it and lets pending events run, so it keeps
// painting); `message` shows a box in mid-build and returns when it is closed; `preview`
// receives a copy of the glyph just drawn. Any of them may be empty.
struct ToolFeedback
{
    std::function<void(const QString &)> progress;
    std::function<void(const Message &)> message;
    std::function<void(const QImage &)> preview;

    void showProgress(const QString &text) const
    {
        if (progress)
            progress(text);
    }
    void showMessage(const Message &m) const
    {
        if (message)
            message(m);
    }
    void showPreview(const QImage &picture) const
    {
        if (preview)
            preview(picture);
    }
};

// A box with an OK button and the given icon; without a title, the program's own title
// (the application name).
Message toolMessage(const QString &text, MsgIcon icon = MsgIcon::None);
Message toolMessage(const QString &text, MsgIcon icon, const QString &title);

// The folders the tool writes to: `myRam` in the parent folder of the program folder and
// `mypic` in the program folder, each matched without regard to case. The tool creates
// neither; nullopt when it does not exist.
std::optional<QString> myRamFolder(const QString &programFolder);
std::optional<QString> mypicFolder(const QString &programFolder);
// The path the message about a missing `myRam` / `mypic` names.
QString myRamPath(const QString &programFolder);
QString mypicPath(const QString &programFolder);

// A file of `programFolder`, its name matched without regard to case.
QString toolFile(const QString &programFolder, const QString &name);

// The messages of the checks the tool adds around its files (each names its path).
Message missingFolderMessage(const QString &path);          // "文件夹不存在：" + path
Message missingFileMessage(const QString &path);            // "文件不存在：" + path
Message shortFileMessage(const QString &path, qint64 need); // "文件长度不足 N 字节：" + path
Message writeFailedMessage(const QString &path);            // "文件写入失败：" + path
