/*
 * Routes each device-name question through one service: deviceNameDialogs() returns the service a
 * test installed, else a modal input dialog over the active window, and askDeviceName packs title
 * and label into a request for it.
 */
#include "platform/DeviceNameDialog.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

namespace {

class WidgetDeviceNameDialogs : public DeviceNameService
{
public:
    QString askDeviceName(const DeviceNameRequest &request) override
    {
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(request.title);
        dialog.setLabelText(request.label);
        dialog.setInputMode(QInputDialog::TextInput);
        dialog.setTextEchoMode(QLineEdit::Normal);
        dialog.setOkButtonText(QStringLiteral("确定"));
        dialog.setCancelButtonText(QStringLiteral("取消"));
        // Cancelling and accepting an empty box both yield an empty string, so callers cannot tell
        // them apart.
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.textValue();
    }
};

DeviceNameService *g_service = nullptr;

} // namespace

DeviceNameService &deviceNameDialogs()
{
    static WidgetDeviceNameDialogs real;
    return g_service ? *g_service : real;
}

void setDeviceNameDialogs(DeviceNameService *service)
{
    g_service = service;
}

QString askDeviceName(const QString &title, const QString &label)
{
    return deviceNameDialogs().askDeviceName(DeviceNameRequest{title, label});
}
