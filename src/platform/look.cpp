#include "platform/look.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>

namespace platform {

namespace {

// Frames carry their caption on the border line, as the window was designed for: what a frame holds
// starts a few pixels below its top edge, not below a caption row.
const char* const look_sheet = R"(
QPushButton { padding: 1px 2px; }
QGroupBox { border: 1px solid palette(mid); margin-top: 6px; padding: 0px; }
QGroupBox[flat="true"] { border: none; }
QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; padding: 0px 1px;
                   background-color: palette(window); }
)";

// Combo boxes keep a narrow arrow, so that the designed widths leave room for the choice shown.
class Look_Style : public QProxyStyle {
public:
    Look_Style() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* w) const override {
        if (cc == CC_ComboBox) {
            const QRect r = opt->rect;
            const int arrow = 10;
            switch (sc) {
                case SC_ComboBoxArrow:
                    return visualRect(opt->direction, r,
                                      QRect(r.right() - arrow, r.top(), arrow, r.height()));
                case SC_ComboBoxEditField:
                    return visualRect(
                        opt->direction, r,
                        QRect(r.left() + 2, r.top() + 2, r.width() - arrow - 4, r.height() - 4));
                default:
                    break;
            }
        }
        return QProxyStyle::subControlRect(cc, opt, sc, w);
    }
};

}  // namespace

void apply_window_look() {
    for (const char* face : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Sans SC"}) {
        if (QFontDatabase::families().contains(QString::fromUtf8(face))) {
            QFont f(QString::fromUtf8(face));
            f.setPixelSize(11);
            QApplication::setFont(f);
            break;
        }
    }
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::setStyle(new Look_Style);
        app->setStyleSheet(QString::fromLatin1(look_sheet));
    }
}

}  // namespace platform
