#include "platform/look.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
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
    for (const char* face : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Sans SC"}) {
        if (QFontDatabase::families().contains(QString::fromUtf8(face))) {
            QFont f(QString::fromUtf8(face));
            f.setPixelSize(12);
            QApplication::setFont(f);
            break;
        }
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setStyle(new Window_Style(QApplication::style()->name()));
}

}  // namespace platform
