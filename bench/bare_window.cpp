// The anchor of bench/desktop_goals.sh: a bare Qt 6 program of the
// trainer's shape (a main window with a multi-document area holding one
// child, menus, a toolbar and a status bar) and nothing else. With
// VEXA_FIRST_PAINT_FILE set it appends the monotonic time (ns) of its first
// paint there, as the trainer does.
#include <time.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <cstdio>
#include <cstdlib>

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window) : window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!done_ && event->type() == QEvent::Paint && w && w->window() == window_) {
            done_ = true;
            // After the painting of this round, as the trainer marks it.
            QTimer::singleShot(0, [] {
                timespec t{};
                clock_gettime(CLOCK_MONOTONIC, &t);
                if (FILE* f = std::fopen(std::getenv("VEXA_FIRST_PAINT_FILE"), "a")) {
                    std::fprintf(f, "%lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
                    std::fclose(f);
                }
            });
        }
        return false;
    }

private:
    QWidget* window_;
    bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    auto* mdi = new QMdiArea(&window);
    window.setCentralWidget(mdi);
    for (const char* title : {"&File", "&Edit", "&View", "&Mode", "&Settings", "&Window", "&Help"}) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromUtf8(title));
        for (int i = 1; i <= 6; ++i) menu->addAction(QStringLiteral("Item %1").arg(i));
    }
    QToolBar* tools = window.addToolBar(QStringLiteral("Tools"));
    for (int i = 1; i <= 8; ++i) tools->addAction(QStringLiteral("T%1").arg(i));
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    auto* child = new QLabel(QStringLiteral("A lesson"));
    QMdiSubWindow* sub = mdi->addSubWindow(child);
    sub->resize(800, 600);
    FirstPaint paint(&window);
    if (std::getenv("VEXA_FIRST_PAINT_FILE")) app.installEventFilter(&paint);
    window.resize(1200, 900);
    window.show();
    sub->show();
    return app.exec();
}
