#pragma once

#include <QProxyStyle>

// The platform's style, except that a list drops its entries down under the box, as a
// list, instead of opening them around the chosen entry.
class ListPopupStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
