// The yardstick of the start-up benchmark: a minimal Qt Widgets window, one label.
#include <QLabel>

#include "start_clock.h"

namespace {
struct First_Paint : QObject {
    bool seen = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !seen) {
            seen = true;
            first_paint(0);
        }
        return false;
    }
};
}  // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    QLabel label(QStringLiteral("Hello"));
    First_Paint watch;
    label.installEventFilter(&watch);
    label.show();
    return qt.exec();
}
