#pragma once

#include <QString>

// The open dialog for a file name. The windows call openFileName; tests put a stand-in
// with scripted answers in place of the real dialog, so no test waits on a dialog.

struct OpenFileRequest
{
    QString filter; // Qt's form: "Pictures (*.bmp *.jpg);;All (*)"
    QString folder; // where the dialog starts
};

class FileDialogService
{
public:
    virtual ~FileDialogService() = default;
    // The chosen file's path; empty when the operator cancelled.
    virtual QString openFileName(const OpenFileRequest &request) = 0;
};

// The service in use; the real dialog unless a test has set another.
FileDialogService &fileDialogs();
// Installs a service (nullptr restores the real dialog). The caller keeps ownership.
void setFileDialogs(FileDialogService *service);

// Asks for an existing file to open; empty when cancelled.
QString openFileName(const QString &filter, const QString &folder);
