#include "platform/system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QThread>

#include <cstdio>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString g_programFolder;
QString g_programName;
QString g_runtimeFolder;
std::function<void(int)> g_sleeper;
std::function<void(int)> g_exitHandler;
std::function<void(const QString&, const QString&)> g_stopMessageHandler;

// A folder that only this user can enter, or nothing.
bool isPrivateFolder(const QString& path) {
    struct stat info {};
    const QByteArray native = QFile::encodeName(path);
    return ::stat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0 &&
           ::access(native.constData(), W_OK | X_OK) == 0;
}

} // namespace

QString programFolder() {
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    return QCoreApplication::applicationDirPath();
}

QString programName() {
    if (!g_programName.isEmpty())
        return g_programName;
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void setProgramFolder(const QString& folder) {
    g_programFolder = folder;
}
void setProgramName(const QString& name) {
    g_programName = name;
}

QString pathInProgramFolder(const QString& fileName) {
    return programFolder() + QDir::separator() + fileName;
}

void sleepMs(int milliseconds) {
    if (g_sleeper)
        g_sleeper(milliseconds);
    else if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void setSleeper(std::function<void(int)> sleeper) {
    g_sleeper = std::move(sleeper);
}

void exitNow(int code) {
    if (g_exitHandler) {
        g_exitHandler(code);
        return;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(code);
}

void setExitHandler(std::function<void(int)> handler) {
    g_exitHandler = std::move(handler);
}

void showStopMessage(const QString& text, const QString& title) {
    if (g_stopMessageHandler) {
        g_stopMessageHandler(text, title);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.exec();
}

void setStopMessageHandler(std::function<void(const QString&, const QString&)> handler) {
    g_stopMessageHandler = std::move(handler);
}

QString runtimeFolder() {
    if (!g_runtimeFolder.isEmpty())
        return g_runtimeFolder;
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && isPrivateFolder(xdg))
        return xdg;
    // No usable runtime folder: a private one of our own in the temporary folder.
    const QString fallback =
        QDir::tempPath() + QStringLiteral("/velquist-") + QString::number(::getuid());
    QDir().mkpath(fallback);
    ::chmod(QFile::encodeName(fallback).constData(), 0700);
    if (isPrivateFolder(fallback))
        return fallback;
    return QDir::homePath();
}

void setRuntimeFolder(const QString& folder) {
    g_runtimeFolder = folder;
}

bool acquireSingleInstance(const QString& applicationName) {
    static std::unique_ptr<QLockFile> held;
    if (held)
        return true;
    auto lock = std::make_unique<QLockFile>(runtimeFolder() + QLatin1Char('/') + applicationName +
                                            QStringLiteral(".lock"));
    // Never take over a lock by its age: only a holder that no longer runs loses it.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    held = std::move(lock);
    return true;
}

} // namespace platform
