#pragma once

#include "platform/FileDialog.h"

#include <QList>
#include <QStringList>

// Records every open dialog instead of showing it and answers from a script: the next
// file name, or cancel (an empty name) once the script is used up. Installs itself
// while it lives.
class FileDialogRecorder : public FileDialogService
{
public:
    FileDialogRecorder() { setFileDialogs(this); }
    ~FileDialogRecorder() override { setFileDialogs(nullptr); }

    QString openFileName(const OpenFileRequest &request) override
    {
        asked.append(request);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }

    QList<OpenFileRequest> asked;
    QStringList answers;
};
