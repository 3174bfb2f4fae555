#include "core/settings/SettingsFiles.h"

#include "core/link/BaudRate.h"
#include "core/link/Frames.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QStringList>

namespace {

// Where a file lives: the savefiles folder, or beside the program.
enum class Folder { Savefiles, Program };

struct FileSpec
{
    const char *name;
    Folder folder;
    // The byte limit above which readText refuses the file.
    qint64 bound;
};

// In the order of SettingsFile.
const FileSpec kFiles[] = {
    {"COM.TXT", Folder::Savefiles, kSettingsFileBytes},
    {"BTL.TXT", Folder::Savefiles, kSettingsFileBytes},
    {"data.txt", Folder::Program, kDeviceListBytes},
    {"Lv1Checked.TXT", Folder::Savefiles, kDeviceListBytes},
    {"end_fs_mode.txt", Folder::Savefiles, kSettingsFileBytes},
    {"Gb_Dl_Dz.txt", Folder::Savefiles, kSettingsFileBytes},
    {"jz_char_cs.txt", Folder::Savefiles, kSettingsFileBytes},
    {"jz_zkda_cs.txt", Folder::Savefiles, kSettingsFileBytes},
    {"jz_zkxia_cs.txt", Folder::Savefiles, kSettingsFileBytes},
    {"pic_char.txt", Folder::Savefiles, kCaptionFileBytes},
    {"Fszk_Gdd.TXT", Folder::Savefiles, kCaptionFileBytes},
    {"Fszk_Gdx.TXT", Folder::Savefiles, kCaptionFileBytes},
    {"Fszk_jzd.TXT", Folder::Savefiles, kCaptionFileBytes},
    {"Fszk_jzx.TXT", Folder::Savefiles, kCaptionFileBytes},
    {"GDCS.txt", Folder::Savefiles, kSettingsFileBytes},
    {"SoFtwareName.TXT", Folder::Program, kSettingsFileBytes},
};
// This checks only the number of rows against the enum's last value. The row order must still
// follow SettingsFile, because spec indexes the table by the enum's value.
static_assert(std::size(kFiles) == std::size_t(SettingsFile::ProgramTitle) + 1);

const FileSpec &spec(SettingsFile file)
{
    return kFiles[std::size_t(file)];
}

QString pathOf(SettingsFile file)
{
    const FileSpec &f = spec(file);
    const QString name = QString::fromLatin1(f.name);
    return f.folder == Folder::Program ? programFile(name) : savefile(name);
}

constexpr int kDefaultPort = 1; // COM1
constexpr int kDefaultRate = 3; // 9600

// Indexed by send mode 0 to 3 in writeCaption.
constexpr SettingsFile kCaptionFiles[] = {SettingsFile::CaptionGdBig, SettingsFile::CaptionGdSmall,
                                          SettingsFile::CaptionJzBig, SettingsFile::CaptionJzSmall};

} // namespace

QString SettingsFiles::fileName(SettingsFile file)
{
    return QString::fromLatin1(spec(file).name);
}

bool SettingsFiles::makeFolder() const
{
    return QDir().mkpath(savefilesFolder());
}

std::optional<QString> SettingsFiles::readText(SettingsFile file)
{
    const QString path = pathOf(file);
    FileBytes read = readFileWithin(path, spec(file).bound);
    // m_reported.insert gives true only the first time, so the operator is told of a file once per
    // object even when every read refuses it. When showRefusal is unset, nobody is told.
    if (read.status == ReadStatus::TooLarge) {
        m_refused.insert(file);
        if (m_reported.insert(file).second && showRefusal)
            showRefusal(fileTooLargeMessage(path, spec(file).bound));
        return std::nullopt;
    }
    // A missing or unreadable file gives nothing, and an earlier refusal mark is kept.
    if (read.status != ReadStatus::Ok)
        return std::nullopt;
    m_refused.erase(file);
    m_standIns.erase(file);
    return decodeCp936(read.bytes);
}

std::optional<QString> SettingsFiles::readFirstLine(SettingsFile file)
{
    const auto text = readText(file);
    if (!text)
        return std::nullopt;
    const QStringList lines = splitLines(*text);
    // An empty file has no lines and gives "" rather than nothing.
    return lines.isEmpty() ? QString() : lines.first();
}

std::optional<int> SettingsFiles::readIndex(SettingsFile file, int count)
{
    const auto line = readFirstLine(file);
    if (!line)
        return std::nullopt;
    bool ok = false;
    const int value = line->trimmed().toInt(&ok);
    // Example: count 4 accepts "0" to "3" and " 2 ", while "4", "-1" and "1.5" give nothing.
    if (!ok || value < 0 || value >= count)
        return std::nullopt;
    return value;
}

bool SettingsFiles::write(SettingsFile file, const QString &text, Origin origin)
{
    // Reports success, so callers go on as if the value were stored.
    if (origin == Origin::Program && (refused(file) || m_programValuesUnwritten))
        return true; // the refused file stays as it is; an unwritable folder was told
    if (!writeAnsiFile(pathOf(file), text))
        return false;
    m_refused.erase(file);
    m_standIns.erase(file);
    return true;
}

std::optional<QString> SettingsFiles::standInOf(SettingsFile file) const
{
    const auto it = m_standIns.find(file);
    if (it == m_standIns.end())
        return std::nullopt;
    return it->second;
}

QString SettingsFiles::Read_SaveFile(SettingsFile file)
{
    const auto text = readText(file);
    return text ? splitLines(*text).join(QStringLiteral("\r\n")) : QString();
}

bool SettingsFiles::Write_SaveFile(SettingsFile file, const QString &text)
{
    // An empty text returns true before write is reached, so the file is kept.
    return text.isEmpty() || write(file, text);
}

QString SettingsFiles::readWithStandIn(SettingsFile file, const QString &standIn)
{
    const QString text = Read_SaveFile(file);
    if (refused(file))
        m_standIns[file] = standIn;
    return text.isEmpty() ? standIn : text;
}

bool SettingsFiles::writeUnlessStandIn(SettingsFile file, const QString &text)
{
    if (refused(file) && standInOf(file) == text)
        return true; // the refused file stays as it is
    return write(file, text);
}

std::optional<int> SettingsFiles::readPort(int portCount)
{
    return readIndex(SettingsFile::Port, portCount);
}

int SettingsFiles::startPort(int portCount)
{
    if (const auto port = readPort(portCount))
        return *port;
    // The default is written as the program's value, so a refused COM.TXT keeps its content while
    // port 1 is used.
    write(SettingsFile::Port, QString::number(kDefaultPort), Origin::Program);
    return kDefaultPort;
}

bool SettingsFiles::writePort(int index, Origin origin)
{
    return write(SettingsFile::Port, QString::number(index), origin);
}

std::optional<int> SettingsFiles::readRate()
{
    return readIndex(SettingsFile::Rate, int(kRates.size()));
}

int SettingsFiles::startRate()
{
    if (const auto rate = readRate())
        return *rate;
    // As in startPort, code 3 is used, and it is written unless BTL.TXT is refused or program
    // values are kept unwritten.
    write(SettingsFile::Rate, QString::number(kDefaultRate), Origin::Program);
    return kDefaultRate;
}

bool SettingsFiles::writeRate(int code)
{
    // Goes through Write_SaveFile with the operator's origin, so it replaces a refused BTL.TXT. A
    // number's text is never empty.
    return Write_SaveFile(SettingsFile::Rate, QString::number(code));
}

std::optional<QList<DzMEntry>> SettingsFiles::readDeviceList()
{
    const auto text = readText(SettingsFile::DeviceList);
    if (!text)
        return std::nullopt;
    QList<DzMEntry> entries = parseDataTxt(*text);
    // Lv1Checked.TXT is read only after data.txt was. When it is missing or refused, every entry
    // stays unticked.
    if (const auto ticks = readFirstLine(SettingsFile::Ticks))
        applyTicks(entries, *ticks);
    return entries;
}

bool SettingsFiles::writeDeviceList(const QList<DzMEntry> &entries)
{
    return write(SettingsFile::DeviceList, dataTxtText(entries));
}

bool SettingsFiles::writeTicks(const QList<DzMEntry> &entries)
{
    return write(SettingsFile::Ticks, ticksText(entries));
}

std::optional<int> SettingsFiles::readSendMode(int modeCount)
{
    return readIndex(SettingsFile::SendMode, modeCount);
}

bool SettingsFiles::writeSendMode(int index)
{
    return write(SettingsFile::SendMode, QString::number(index), Origin::Program);
}

std::optional<int> SettingsFiles::readSendTarget()
{
    const auto line = readFirstLine(SettingsFile::SendTarget);
    if (!line)
        return 0;
    bool ok = false;
    // Read as a long long so that a long number such as "99999999999" still parses and gives
    // nothing as 3 or more, instead of falling back to 0.
    const qlonglong value = line->trimmed().toLongLong(&ok);
    if (!ok || value < 0)
        return 0;
    if (value >= 3)
        return std::nullopt;
    return int(value);
}

bool SettingsFiles::writeStaticParams(StaticParamsFile file, const StaticParams &p)
{
    // Example: spacing 2, offset "0", position "1", brightness 5 and no background give
    // "2\r\n0\r\n1\r\n5\r\n-1".
    QString text = QStringList{QString::number(p.spacing), p.offset, p.position,
                               QString::number(p.brightness), QString::number(p.background)}
                       .join(QStringLiteral("\r\n"));
    // The per-mode files end their last line; the exit's file does not.
    switch (file) {
    case StaticParamsFile::AtExit:
        return write(SettingsFile::StaticParams, text);
    case StaticParamsFile::Large:
        return write(SettingsFile::LargeStaticParams, text + QStringLiteral("\r\n"));
    case StaticParamsFile::Small:
        return write(SettingsFile::SmallStaticParams, text + QStringLiteral("\r\n"));
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

QString SettingsFiles::readPicChar(const QString &standIn)
{
    return readWithStandIn(SettingsFile::PicChar, standIn);
}

bool SettingsFiles::writePicChar(const QString &text)
{
    return writeUnlessStandIn(SettingsFile::PicChar, text);
}

QString SettingsFiles::readCaption(const QString &standIn)
{
    return readWithStandIn(SettingsFile::CaptionGdBig, standIn);
}

bool SettingsFiles::writeCaption(int mode, const QString &text)
{
    // Modes outside 0 to 3 have no caption file and report failure.
    if (mode < 0 || mode >= int(std::size(kCaptionFiles)))
        return false;
    // As every text written by name, an empty one writes nothing.
    return text.isEmpty() || writeUnlessStandIn(kCaptionFiles[mode], text);
}

bool SettingsFiles::writeScrollParams(const QByteArray &values)
{
    // Example: the bytes 0A 03 are written as "0A03".
    return write(SettingsFile::ScrollParams, hexString(values));
}

std::optional<QString> SettingsFiles::readProgramTitle()
{
    const auto title = readFirstLine(SettingsFile::ProgramTitle);
    // An empty first line counts as no title, like a missing file.
    if (!title || title->isEmpty())
        return std::nullopt;
    return title;
}
