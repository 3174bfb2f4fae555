#pragma once

#include <QPoint>
#include <QString>
#include <QtGlobal>

class CaptionServices;
class SecondaryWindow;
class SettingsFiles;
class TestServices;

// What the subsystems use of the main window: its tip box, busy note and report
// window, the secondary window Form2, the help viewer, the settings files, the hidden
// number list and the form-level state that start-up sets. The main window implements
// it; the subsystem objects get it when they are made, so none of them needs the main
// window's own header.
class MainServices
{
public:
    // Where the generated QR picture is saved, as start-up sets it.
    virtual QString EwmBmpPath() const = 0;
    // False until the last steps of start-up. Start-up selects the stored rate in
    // Combo2 before that; the rate list's Click handler returns while this is false, so
    // that selection never changes the devices' rate, however long start-up takes.
    virtual bool formLoaded() const = 0;
    // True for the first two seconds after start, until the rate list is enabled; its
    // Click handler returns meanwhile.
    virtual bool rateListWaiting() const = 0;

    // Status notes in the yellow tip box Text11, and reports in the secondary window.
    virtual void Show_TipMs(const QString &text, quint32 ms) = 0;
    virtual void Show_Busy(const QString &text) = 0;
    virtual void Show_Form2Msg(const QString &text) = 0;
    // Hides the tip box, as the callers of Show_Busy do at their end.
    virtual void hideTip() = 0;
    // The secondary window as help viewer: caption, then the help file `fileName` of the
    // folder "help". The main window stays usable.
    virtual void Show_Help(const QString &caption, const QString &fileName) = 0;
    // The secondary window in use: splash, report viewer and dialogs.
    virtual SecondaryWindow &secondaryWindow() = 0;
    // The captions' countdown, Reset and send mode, for the panels made before them.
    virtual CaptionServices &captionServices() = 0;
    // The device test functions' boxes, for the panels that read them.
    virtual TestServices &testServices() = 0;
    // The settings files: every part reads and writes its settings through it.
    virtual SettingsFiles &settings() = 0;
    // The list index of the window's hidden number list Combo25, which the static
    // picture form sends.
    virtual int Combo25_Index() const = 0;
    // The numbered operations menu of the "其它" panel, which the main window lays out:
    // the caption of the item label Label2(index) (0 to 20) and its place in its group,
    // the place of the group frame Frame3(k) (0 to 3) in the panel, both in twips; and
    // the last operation, shown in Label19.
    virtual QString menuItemText(int index) const = 0;
    virtual QPoint menuItemPlace(int index) const = 0;
    virtual QPoint menuGroupPlace(int k) const = 0;
    virtual void showLastOperation(const QString &text) = 0;

protected:
    ~MainServices() = default;
};
