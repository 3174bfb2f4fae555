/*
 * Routes each request for a file to open through a replaceable service: the widget dialog by
 * default, or whichever one setFileDialogs last installed.
 */
#include "platform/FileDialog.h"

#include <QApplication>
#include <QFileDialog>

namespace {

class WidgetFileDialogs : public FileDialogService
{
public:
    QString openFileName(const OpenFileRequest &request) override
    {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), request.folder,
                                            request.filter);
    }
};

FileDialogService *g_service = nullptr;

} // namespace

FileDialogService &fileDialogs()
{
    static WidgetFileDialogs real;
    // A null pointer, at the start or after setFileDialogs(nullptr), falls back to the real
    // dialog.
    return g_service ? *g_service : real;
}

void setFileDialogs(FileDialogService *service)
{
    g_service = service;
}

QString openFileName(const QString &filter, const QString &folder)
{
    return fileDialogs().openFileName(OpenFileRequest{filter, folder});
}
