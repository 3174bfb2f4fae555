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

// The loaded backend and its file; null until it has been loaded.
void *g_module = nullptr;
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

void *networkBackendEntry(const char *name, QString *reason)
{
    const QString path = networkBackendPath();
    if (!g_module || path != g_loaded) {
        // Bound at once: a library missing underneath shows here, not at a later call.
        void *module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char *error = dlerror();
            *reason = error ? QString::fromLocal8Bit(error) : path;
            return nullptr;
        }
        // Kept loaded to the end: Qt Network, loaded with it, keeps its own state until
        // the program ends.
        g_module = module;
        g_loaded = path;
    }
    void *entry = dlsym(g_module, name);
    if (!entry) {
        const char *error = dlerror();
        *reason = error ? QString::fromLocal8Bit(error) : g_loaded;
    }
    return entry;
}

std::unique_ptr<SerialLine> newNetworkLine(QString *reason)
{
    const auto entry = reinterpret_cast<NewLine>(networkBackendEntry(kNetworkLineEntry, reason));
    if (!entry)
        return nullptr;
    return std::unique_ptr<SerialLine>(entry());
}
