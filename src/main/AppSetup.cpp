/*
 * Two program-wide start-up settings: Windows font family names are mapped to installed families,
 * and the list-popup style is installed once.
 */
#include "main/AppSetup.h"

#include "platform/ListPopupStyle.h"

#include <QApplication>
#include <QFont>
#include <QStringList>
#include <QStyle>

void installFontSubstitutes()
{
    // The first family listed is tried first, so Song faces prefer AR PL UMing CN and Hei faces
    // prefer WenQuanYi Zen Hei.
    const QStringList song{QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei")};
    const QStringList hei{QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("AR PL UMing CN")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), song);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), song);
    QFont::insertSubstitutions(QStringLiteral("新宋体"), song);
    QFont::insertSubstitutions(QStringLiteral("黑体"), hei);
    QFont::insertSubstitutions(QStringLiteral("SimHei"), hei);
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif")});
}

void useListPopups()
{
    // Without a QApplication there is no widget style to set.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // Checked so that a second call keeps the style already installed.
    if (!dynamic_cast<ListPopupStyle *>(QApplication::style()))
        QApplication::setStyle(new ListPopupStyle);
}
