#include "platform/look.h"

#include <QApplication>
#include <QFont>
#include <QProxyStyle>
#include <QStyleOption>

namespace platform {

namespace {
// Buttons draw their caption inside a padding of 1 px above and below and 2 px at the sides. A
// proxy style does it: an application style sheet would route every widget's polish through the
// style-sheet machinery, which cost a third of the start-up.
class Window_Style : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QRect subElementRect(SubElement e, const QStyleOption* opt, const QWidget* w) const override {
        if (e == SE_PushButtonContents && opt) return opt->rect.adjusted(2, 1, -2, -1);
        return QProxyStyle::subElementRect(e, opt, w);
    }
};
}  // namespace

void apply_window_look() {
    // The first of these that is installed, else the system's face: naming them asks nothing of the
    // font database yet.
    QFont f;
    f.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                   QStringLiteral("Noto Sans SC")});
    f.setPixelSize(12);
    // Unhinted glyphs: the same advances and nearly the same look, and no glyph outline analysis,
    // which took a fifth of the start-up for the window's many Chinese captions.
    f.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(f);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setStyle(new Window_Style(QApplication::style()->name()));
}

}  // namespace platform
