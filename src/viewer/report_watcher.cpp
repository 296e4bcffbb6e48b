/*
 * Turns a burst of file-system notices into one callback. A notice records the file's size and
 * time and restarts a single-shot timer; when that runs out, the file is compared with the record,
 * and either the wait begins again or the callback is made.
 */
#include "viewer/report_watcher.h"

#include <QFileInfo>

TReportWatcher::TReportWatcher(std::function<void()> onChanged) : FOnChanged(std::move(onChanged))
{
    FSettle.setSingleShot(true);
    FSettle.setInterval(SettleMilliseconds);
    QObject::connect(&FSettle, &QTimer::timeout, [this] { Settled(); });
    QObject::connect(&FWatcher, &QFileSystemWatcher::fileChanged, [this](const QString&) { Changed(); });
    // A file replaced by rename drops out of the watch; its folder says
    // when a file of that name is back.
    QObject::connect(&FWatcher, &QFileSystemWatcher::directoryChanged, [this](const QString&) {
        if (!FPath.isEmpty() && !FWatcher.files().contains(FPath) && QFileInfo::exists(FPath))
            Changed();
    });
}

void TReportWatcher::Watch(const QString& path)
{
    // A wait begun for the former file must not end in a callback for the new one.
    FSettle.stop();
    // removePaths prints a warning when given an empty list.
    if (!FWatcher.files().isEmpty())
        FWatcher.removePaths(FWatcher.files());
    if (!FWatcher.directories().isEmpty())
        FWatcher.removePaths(FWatcher.directories());
    // Made absolute so that it can be found again in FWatcher.files().
    FPath = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (FPath.isEmpty())
        return;
    FWatcher.addPath(FPath);
    FWatcher.addPath(QFileInfo(FPath).absolutePath());
}

void TReportWatcher::Changed()
{
    const QFileInfo info(FPath);
    FSize = info.size();
    FModified = info.lastModified();
    FSettle.start();
}

void TReportWatcher::Settled()
{
    // A file that is gone ends the wait; the folder's notice starts another when it returns.
    if (FPath.isEmpty() || !QFileInfo::exists(FPath))
        return;
    const QFileInfo info(FPath);
    if (info.size() != FSize || info.lastModified() != FModified) {
        Changed();
        return;
    }
    // Watched again before the callback, so that changes made during it are noticed.
    if (!FWatcher.files().contains(FPath))
        FWatcher.addPath(FPath);
    if (FOnChanged)
        FOnChanged();
}
