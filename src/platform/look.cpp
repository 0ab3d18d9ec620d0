#include "platform/look.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace platform {

namespace {
// The window's look as a proxy style (an application style sheet would route every widget's polish
// through the style-sheet machinery, which cost a third of the start-up):
// - buttons draw their caption inside a padding of 1 px above and below and 2 px at the sides;
// - frames carry their caption on the border line, as the window was designed for, so that what a
//   frame holds starts a few pixels below its top edge, not below a caption row; a frame without a
//   border draws none;
// - combo boxes keep a narrow arrow, so that the designed widths leave room for the choice shown.
class Window_Style : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QRect subElementRect(SubElement e, const QStyleOption* opt, const QWidget* w) const override {
        if (e == SE_PushButtonContents && opt) return opt->rect.adjusted(2, 1, -2, -1);
        return QProxyStyle::subElementRect(e, opt, w);
    }
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* w) const override {
        const QRect r = opt->rect;
        if (cc == CC_ComboBox) {
            switch (sc) {
                case SC_ComboBoxArrow:
                    return visualRect(opt->direction, r,
                                      QRect(r.right() - combo_arrow, r.top(), combo_arrow, r.height()));
                case SC_ComboBoxEditField:
                    return visualRect(
                        opt->direction, r,
                        QRect(r.left() + 2, r.top() + 2, r.width() - combo_arrow - 4, r.height() - 4));
                default:
                    break;
            }
        }
        if (cc == CC_GroupBox) {
            auto* gb = qstyleoption_cast<const QStyleOptionGroupBox*>(opt);
            const int text_h = opt->fontMetrics.height();
            switch (sc) {
                case SC_GroupBoxLabel: {
                    if (!gb || gb->text.isEmpty()) return {};
                    const int tw = opt->fontMetrics.horizontalAdvance(gb->text) + 2;
                    return visualRect(opt->direction, r, QRect(r.left() + 6, r.top(), tw, text_h));
                }
                case SC_GroupBoxFrame:
                    return QRect(r.left(), r.top() + text_h / 2, r.width(), r.height() - text_h / 2);
                case SC_GroupBoxContents:
                    return QRect(r.left() + 1, r.top() + text_h / 2 + 1, r.width() - 2,
                                 r.height() - text_h / 2 - 2);
                case SC_GroupBoxCheckBox:
                    return {};
                default:
                    break;
            }
        }
        return QProxyStyle::subControlRect(cc, opt, sc, w);
    }
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w) const override {
        auto* gb = cc == CC_GroupBox ? qstyleoption_cast<const QStyleOptionGroupBox*>(opt) : nullptr;
        if (!gb) {
            QProxyStyle::drawComplexControl(cc, opt, p, w);
            return;
        }
        if (!(gb->features & QStyleOptionFrame::Flat)) {
            p->save();
            p->setPen(opt->palette.color(QPalette::Mid));
            p->setBrush(Qt::NoBrush);
            p->drawRect(subControlRect(cc, opt, SC_GroupBoxFrame, w).adjusted(0, 0, -1, -1));
            p->restore();
        }
        QStyleOptionGroupBox part(*gb);
        if ((gb->subControls & SC_GroupBoxLabel) && !gb->text.isEmpty()) {
            // The caption interrupts the border line.
            p->fillRect(subControlRect(cc, opt, SC_GroupBoxLabel, w), opt->palette.window());
            part.subControls = SC_GroupBoxLabel;
            QProxyStyle::drawComplexControl(cc, &part, p, w);
        }
    }

private:
    static constexpr int combo_arrow = 10;
};
}  // namespace

void apply_window_look() {
    // The first of these that is installed, else the system's face: naming them asks nothing of the
    // font database yet.
    QFont f;
    f.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                   QStringLiteral("Noto Sans SC")});
    // 11 pixels: every caption and list item then fits the designed geometry.
    f.setPixelSize(11);
    QApplication::setFont(f);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setStyle(new Window_Style(QApplication::style()->name()));
}

}  // namespace platform
