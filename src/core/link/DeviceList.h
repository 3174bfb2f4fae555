#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The device address list as data: its entries, the two files that keep it (data.txt
// with two lines per entry, Lv1Checked.TXT with one tick digit per entry) and the
// address queue built from the ticked entries.

// One entry: the address code text as typed, a free description, the tick that puts
// it into the address queue.
struct DzMEntry
{
    QString address;
    QString description;
    bool ticked = false;

    bool operator==(const DzMEntry &) const = default;
};

// The entries of data.txt's text: two lines per entry. CR LF, LF or CR end a line; a
// last line without its partner is an entry with an empty description, except an
// empty one, which is a stray line end and is ignored.
QList<DzMEntry> parseDataTxt(const QString &text);
// data.txt's text: address and description lines, CR LF after each, the last included.
QString dataTxtText(const QList<DzMEntry> &entries);

// Ticks entry i when character i of the line is "1"; entries beyond the line stay
// unticked, characters beyond the last entry are ignored.
void applyTicks(QList<DzMEntry> &entries, const QString &line);
// One "1" or "0" per entry, in list order.
QString ticksText(const QList<DzMEntry> &entries);

// The value of an address text when it is a whole number: blanks around it, a sign, a
// decimal point or an exponent are read as numbers are ("05", "+5" and "5.0" give 5);
// nullopt for anything else.
std::optional<int> wholeNumberValue(const QString &text);

// The check of an address typed into the device list editor (after its cut to three
// characters): a plain decimal number of digits only, at most 254.
enum class AddressCheck { Ok, NotNumeric, Above254 };
AddressCheck checkNewAddress(const QString &text);

// The text without its CR and LF characters, so data.txt keeps two lines per entry.
QString withoutLineBreaks(const QString &text);

// The address queue text: the ticked entries in list order, each as its value in three
// digits ("005012254"). An entry without a whole number 0-254 is left out, and so is a
// value already queued, so the queue names every device once and never exceeds 255.
QString queueText(const QList<DzMEntry> &entries);
// The address bytes of a queue text, three digits each.
QByteArray queueBytes(const QString &text);
