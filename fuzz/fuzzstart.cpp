#include "fuzz/fuzzstart.h"

#include "platform/fonts/fontresolver.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <fontconfig/fontconfig.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#include <sanitizer/lsan_interface.h>
#define BRALVO_FUZZ_LEAK_CHECK 1
#endif
#endif

namespace bralvo::fuzz {

namespace {

void loadFontConfigurations()
{
#ifdef BRALVO_FUZZ_LEAK_CHECK
    __lsan_disable();
#endif
    FcInit(); // the current configuration, which Qt's font database uses
    platform::loadFontConfiguration();
#ifdef BRALVO_FUZZ_LEAK_CHECK
    __lsan_enable();
#endif
}

QTemporaryDir *runtimeFolder = nullptr;

// Without a runtime folder Qt makes "runtime-<user>" in the temporary
// folder and leaves it there; a run gets one of its own that goes with it.
void giveARuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    static QTemporaryDir folder; // mode 0700, removed at exit
    if (!folder.isValid())
        return;
    runtimeFolder = &folder;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
}

} // namespace

void startApplication(const char *name, bool gui)
{
    static int argc = 1;
    static char *argv[] = {const_cast<char *>(name), nullptr};
    static const bool started = [gui] {
        if (gui) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            loadFontConfigurations();
            giveARuntimeFolder();
            new QGuiApplication(argc, argv);
        } else {
            new QCoreApplication(argc, argv);
        }
        return true;
    }();
    (void)started;
}

void leaveAtOnce(int status)
{
    if (runtimeFolder)
        runtimeFolder->remove();
    std::_Exit(status);
}

} // namespace bralvo::fuzz
