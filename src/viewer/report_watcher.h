#pragma once
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QString>
#include <QTimer>
#include <functional>

// Watches the open report's file and calls back once it has changed and
// stayed unchanged for a moment, so that a file still being written is
// not read half-way. A file replaced by another (saved by renaming a new
// file onto it) stays watched under its name.
class TReportWatcher {
public:
    // Long enough for a program that writes a report in chunks to have
    // written the next one.
    static constexpr int SettleMilliseconds = 1000;

    explicit TReportWatcher(std::function<void()> onChanged);

    // Watches this file from now on; an empty path watches nothing.
    void Watch(const QString& path);
    const QString& Path() const { return FPath; }

private:
    void Changed();
    void Settled();

    std::function<void()> FOnChanged;
    QFileSystemWatcher FWatcher;
    QTimer FSettle;
    QString FPath;
    // The file's size and time when it last changed; a file still growing
    // without a notice seen waits once more.
    qint64 FSize = -1;
    QDateTime FModified;
};
