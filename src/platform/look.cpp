#include "platform/look.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace platform {

void apply_window_look() {
    for (const char* face : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Sans SC"}) {
        if (QFontDatabase::families().contains(QString::fromUtf8(face))) {
            QFont f(QString::fromUtf8(face));
            f.setPixelSize(12);
            QApplication::setFont(f);
            break;
        }
    }
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->setStyleSheet(QStringLiteral("QPushButton { padding: 1px 2px; }"));
}

}  // namespace platform
