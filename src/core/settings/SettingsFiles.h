#pragma once

#include "core/link/DeviceList.h"
#include "platform/MessageBox.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <set>

// The settings files of the program: those in the folder "savefiles" and the two beside
// the program (data.txt, SoFtwareName.TXT). Each file's name, format and bound are here,
// with one typed read and one write per file; the windows hand it values and get values.
//
// Text is code page 936, written whole with no line end added. A file is read by its
// first line or whole with its lines joined by CR LF. A file longer than its bound is
// refused: it is not read, the operator is told once (showRefusal), and the read gives
// what a missing file gives. A refused file is not written over by what the program put
// in its place (a default, the start-up send mode, an unchanged stand-in text); a write
// the operator asks for (a port chosen, a device ticked, a rate changed) replaces it.
enum class SettingsFile {
    Port,              // COM.TXT
    Rate,              // BTL.TXT
    DeviceList,        // data.txt, beside the program
    Ticks,             // Lv1Checked.TXT
    SendMode,          // end_fs_mode.txt
    SendTarget,        // Gb_Dl_Dz.txt
    StaticParams,      // jz_char_cs.txt
    LargeStaticParams, // jz_zkda_cs.txt
    SmallStaticParams, // jz_zkxia_cs.txt
    PicChar,           // pic_char.txt
    CaptionGdBig,      // Fszk_Gdd.TXT, the caption texts of send modes 0 to 3
    CaptionGdSmall,    // Fszk_Gdx.TXT
    CaptionJzBig,      // Fszk_jzd.TXT
    CaptionJzSmall,    // Fszk_jzx.TXT
    ScrollParams,      // GDCS.txt
    ProgramTitle,      // SoFtwareName.TXT, beside the program
};

// The five lines of a static caption parameter file: line spacing, horizontal offset,
// vertical position, brightness and background (the list indexes as decimal text).
struct StaticParams
{
    int spacing = -1;
    QString offset;
    QString position;
    int brightness = -1;
    int background = -1;
};

// The files of the static caption parameters, the three that writeStaticParams writes:
// the one saved at exit and the per-mode ones of the large and small static captions.
enum class StaticParamsFile {
    AtExit, // jz_char_cs.txt
    Large,  // jz_zkda_cs.txt
    Small,  // jz_zkxia_cs.txt
};

// Who a value that is written comes from: a choice of the operator replaces a refused
// file; the program's own value (a default, what start-up selected) does not.
enum class Origin { Operator, Program };

class SettingsFiles
{
public:
    // Tells the operator of a refused file; the main window shows it as a message box.
    std::function<void(const Message &)> showRefusal;

    // The file's name as it is written and as messages name it ("COM.TXT").
    static QString fileName(SettingsFile file);

    // Creates the folder savefiles when it is missing; false when it could not.
    bool makeFolder() const;
    // The program folder cannot be made or written in, and the operator has been told
    // once: from now on the program's own values (the defaults of missing files, the
    // send mode at exit) are not written, their writes counting as done; what the
    // operator chooses still is, and a failure shows as before.
    void keepProgramValuesUnwritten() { m_programValuesUnwritten = true; }

    // COM.TXT: the index of the port list (0 "关闭", n = COMn), below portCount; nothing
    // when the file is missing, refused, or holds no such index.
    std::optional<int> readPort(int portCount);
    // The stored port at start-up: the file's index, else 1, which is written in place
    // of a missing or unusable file.
    int startPort(int portCount);
    bool writePort(int index, Origin origin = Origin::Operator);

    // BTL.TXT: the rate code 0 to 7 (1200 to 115200 BPS), as readPort does.
    std::optional<int> readRate();
    // The stored rate at start-up: the file's code, else 3 (9600), written in its place.
    int startRate();
    bool writeRate(int code);

    // data.txt, two lines per entry, with the ticks of Lv1Checked.TXT (one digit per
    // entry); nothing when data.txt is missing or refused (Lv1Checked.TXT is then not
    // read). Entries beyond the ticks stay unticked.
    std::optional<QList<DzMEntry>> readDeviceList();
    bool writeDeviceList(const QList<DzMEntry> &entries);
    bool writeTicks(const QList<DzMEntry> &entries);

    // end_fs_mode.txt: the index of the send-mode list, below modeCount.
    std::optional<int> readSendMode(int modeCount);
    // Written at exit; a refused file is kept (the send mode is start-up's, never the
    // operator's).
    bool writeSendMode(int index);

    // Gb_Dl_Dz.txt: the send-target choice 0 to 2; 0 (broadcast) when the file is
    // missing, refused, empty or not a whole number of 0 or more; nothing for 3 or more.
    std::optional<int> readSendTarget();

    // jz_char_cs.txt (no line end after line 5), jz_zkda_cs.txt and jz_zkxia_cs.txt
    // (CR LF after line 5). A list with no selection is "-1".
    bool writeStaticParams(StaticParamsFile file, const StaticParams &params);

    // pic_char.txt, the text whole; `standIn` when it is missing, empty or refused.
    QString readPicChar(const QString &standIn);
    // Written whole, an empty text as an empty file; a refused file is kept while the
    // text is the stand-in that took its place.
    bool writePicChar(const QString &text);

    // Fszk_Gdd.TXT, the caption text of send mode 0, whole; `standIn` when it is
    // missing, empty or refused.
    QString readCaption(const QString &standIn);
    // The caption text of send mode 0 to 3 (Fszk_Gdd ... Fszk_jzx); an empty text
    // writes nothing, and a refused file is kept while the text is its stand-in.
    bool writeCaption(int mode, const QString &text);

    // GDCS.txt: the scroll parameters' values, two upper-case hexadecimal digits each.
    bool writeScrollParams(const QByteArray &values);

    // SoFtwareName.TXT: its first line, the window title; nothing when it is missing,
    // refused or its first line is empty.
    std::optional<QString> readProgramTitle();

private:
    // Reads the file whole within its bound as text; nothing when it is missing or
    // unreadable, and nothing after telling the operator once when it is refused.
    std::optional<QString> readText(SettingsFile file);
    // Its first line ("" for an empty file).
    std::optional<QString> readFirstLine(SettingsFile file);
    // Its first line as a whole number from 0 to below count.
    std::optional<int> readIndex(SettingsFile file, int count);
    // Writes the text whole; a file that was refused is the program's own again. The
    // program's own value leaves a refused file as it is.
    bool write(SettingsFile file, const QString &text, Origin origin = Origin::Operator);
    // The text whole, its lines joined by CR LF with none after the last; "" when the
    // file is missing, unreadable or refused.
    QString Read_SaveFile(SettingsFile file);
    // As write, but an empty text writes nothing (and keeps the file).
    bool Write_SaveFile(SettingsFile file, const QString &text);
    bool refused(SettingsFile file) const { return m_refused.contains(file); }
    // The refused file's stand-in text, or nothing.
    std::optional<QString> standInOf(SettingsFile file) const;
    QString readWithStandIn(SettingsFile file, const QString &standIn);
    bool writeUnlessStandIn(SettingsFile file, const QString &text);

    std::set<SettingsFile> m_refused;           // refused at their last read, not written since
    std::set<SettingsFile> m_reported;          // the operator has been told of these
    std::map<SettingsFile, QString> m_standIns; // the text given in place of a refused file
    bool m_programValuesUnwritten = false;      // the program folder cannot be written
};
