// The durable writer (durablefile.h) as a QIODevice, for code that writes
// a file through a device or a stream in pieces (and may seek back to
// patch a size): the bytes go to the writer's temporary, commit() puts
// them in place. Use it where QSaveFile would be used: unlike QSaveFile
// it syncs the folder after the rename, names its temporary so that the
// start-up sweep knows it. The files it writes are documents the user
// names, so a new one gets the umask's rights as QSaveFile gave it.
#pragma once

#include "platform/durablefile.h"

#include <QFile>
#include <QIODevice>

namespace bralvo::platform {

class DurableSaveFile : public QIODevice {
public:
    explicit DurableSaveFile(const QString &path);
    ~DurableSaveFile() override;
    DurableSaveFile(const DurableSaveFile &) = delete;
    DurableSaveFile &operator=(const DurableSaveFile &) = delete;

    // Only QIODevice::WriteOnly is accepted.
    bool open(OpenMode mode) override;
    // Puts the file in place; false (the target unchanged, the temporary
    // removed, errorString() set) when a write, the sync or the rename
    // failed. The device is closed afterwards either way.
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancelWriting();

    QString fileName() const { return m_writer.fileName(); }
    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 position) override;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    DurableFileWriter m_writer;
    QFile m_temporary;  // the writer's temporary, buffered, written by position
    bool m_failed = false;
};

} // namespace bralvo::platform
