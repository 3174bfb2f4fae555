#include "platform/NetworkBackend.h"

#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <dlfcn.h>

namespace {

using NewLine = SerialLine *(*)();

QString &testPath()
{
    static QString path;
    return path;
}

// The entry of the loaded backend and its file; null until it has been loaded.
NewLine g_newLine = nullptr;
QString g_loaded;

} // namespace

QString networkBackendPath()
{
    if (!testPath().isEmpty())
        return testPath();
    // Where the install puts it, relative to bin (TEMVANE_NETWORK_BACKEND_INSTALLED), or
    // where the build puts it (TEMVANE_NETWORK_BACKEND_BUILT): both set by the build.
    if (!installedShareFolder().isEmpty())
        return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                               QStringLiteral(TEMVANE_NETWORK_BACKEND_INSTALLED));
    return QStringLiteral(TEMVANE_NETWORK_BACKEND_BUILT);
}

void setNetworkBackendPath(const QString &path)
{
    testPath() = path;
}

std::unique_ptr<SerialLine> newNetworkLine(QString *reason)
{
    const QString path = networkBackendPath();
    if (!g_newLine || path != g_loaded) {
        // Bound at once: a library missing underneath shows here, not at a later call.
        void *module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char *error = dlerror();
            *reason = error ? QString::fromLocal8Bit(error) : path;
            return nullptr;
        }
        auto entry = reinterpret_cast<NewLine>(dlsym(module, kNetworkLineEntry));
        if (!entry) {
            const char *error = dlerror();
            *reason = error ? QString::fromLocal8Bit(error) : path;
            dlclose(module);
            return nullptr;
        }
        // Kept loaded to the end: gensio's handler and its threads live in it.
        g_newLine = entry;
        g_loaded = path;
    }
    return std::unique_ptr<SerialLine>(g_newLine());
}
