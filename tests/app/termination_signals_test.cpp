// SIGTERM and SIGHUP close the window as its close box does: a child process runs the real window
// on the real event loop, with a change waiting for the deferred save, and gets the signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "app/main_window.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"

using namespace platform;

namespace {

// The child's part, run only by the test below.
TEST(Termination_Signal, DISABLED_child_window) {
    const char* path = std::getenv("ISP_TEST_STORE");
    if (!path) GTEST_SKIP();
    Real_Event_Loop loop;
    Ini_Settings_Store store(path);
    Scripted_Dialogs dialogs;
    Counting_Beeper beeper;
    System sys{loop, store, dialogs, beeper};
    Serial_Port port(store, shell::app_title);
    app::Main_Window w(sys, port);
    w.form.on_closed = [] { QApplication::quit(); };
    w.close_on_termination_signals();
    w.load();
    w.form.show();
    // Only the close can write the change: the deferred save is an hour off.
    auto& timer = w.form.get<Timer_Control>("Timer3");
    timer.set_Timer_Enabled(false);
    timer.set_Interval(3'600'000);
    w.form.get<ComboBox>("combCommPort").set_ListIndex(6);
    ASSERT_TRUE(timer.Timer_Enabled());
    std::printf("child ready\n");
    std::fflush(stdout);
    QApplication::exec();
}

struct Termination_Signal : ::testing::TestWithParam<int> {};

TEST_P(Termination_Signal, is_a_close_request_that_writes_the_deferred_save) {
    QTemporaryDir dir;
    const QString store_path = dir.filePath("settings.ini");
    QProcess child;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("ISP_TEST_STORE", store_path);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QCoreApplication::applicationFilePath(),
        {"--gtest_filter=Termination_Signal.DISABLED_child_window", "--gtest_also_run_disabled_tests"});
    QByteArray out;
    while (!out.contains("child ready") && child.waitForReadyRead(30'000)) out += child.readAll();
    ASSERT_TRUE(out.contains("child ready")) << out.toStdString();
    ::kill(static_cast<pid_t>(child.processId()), GetParam());
    ASSERT_TRUE(child.waitForFinished(30'000));
    out += child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    Ini_Settings_Store written(store_path.toStdString());
    EXPECT_EQ(written.get(shell::app_title, "Settings", "COM_port", "<none>"), "6");
}

INSTANTIATE_TEST_SUITE_P(Signals, Termination_Signal, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGHUP");
                         });

}  // namespace
