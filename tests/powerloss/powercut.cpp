// The worst case a power cut leaves: a file keeps only its synced bytes
// (plus whatever unsynced pieces the disk happened to write), and a new,
// renamed or removed name counts only once its folder was synced.
#include "tests/powerloss/powercut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <random>
#include <stdexcept>

namespace bralvo::test {

namespace {

// Writing past the end first pads with NUL bytes, so a file holding "ab" given "xy" at offset 4
// becomes "ab\0\0xy"; inside the old length the bytes are overwritten in place, and the length
// only grows.
void writeAt(std::string &content, long long offset, const std::string &data)
{
    const size_t end = size_t(offset) + data.size();
    if (content.size() < end)
        content.resize(end, '\0');
    content.replace(size_t(offset), data.size(), data);
}

// Splits on '/' and drops empty pieces, so "/a//b/" gives {"a", "b"} and a path equal to the root
// gives none.
std::vector<std::string> parts(const std::string &relative)
{
    std::vector<std::string> result;
    size_t at = 0;
    while (at < relative.size()) {
        const size_t slash = relative.find('/', at);
        const size_t end = slash == std::string::npos ? relative.size() : slash;
        if (end > at)
            result.push_back(relative.substr(at, end - at));
        at = end + 1;
    }
    return result;
}

} // namespace

// Each record is a header line of space-separated words, a tab and a second path, followed by
// exactly as many raw bytes as the fifth word says; the fourth word is read past but not kept. A
// log whose last header has no newline is treated as cut short and rejected.
std::vector<FileOperation> ReadOperationLog(const QString &logFile)
{
    QFile file(logFile);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no operation log");
    const QByteArray all = file.readAll();
    std::vector<FileOperation> operations;
    qsizetype at = 0;
    while (at < all.size()) {
        const qsizetype newline = all.indexOf('\n', at);
        if (newline < 0)
            throw std::runtime_error("cut operation log");
        const QByteArray line = all.mid(at, newline - at);
        const qsizetype tab = line.indexOf('\t');
        // Only the part before the tab is split, and the path there may itself contain spaces, so
        // the path is cut out by position after the first five words rather than taken as a sixth
        // word.
        const QList<QByteArray> head = line.left(tab).split(' ');
        if (head.size() < 6)
            throw std::runtime_error("bad operation record");
        FileOperation op;
        op.op = head[0].toStdString();
        op.fd = head[1].toInt();
        op.a = head[2].toLongLong();
        const qsizetype length = head[4].toLongLong();
        // The offset skips the five words plus the five spaces after them; the length runs from
        // there up to the tab.
        op.path = line.mid(head[0].size() + head[1].size() + head[2].size() + head[3].size() + head[4].size() + 5,
                           tab - (head[0].size() + head[1].size() + head[2].size() + head[3].size() + head[4].size() + 5))
                      .toStdString();
        op.path2 = line.mid(tab + 1).toStdString();
        // The data bytes follow the header's newline unparsed, so they may contain newlines and
        // tabs; the next record starts right after them.
        op.data = all.mid(newline + 1, length).toStdString();
        at = newline + 1 + length;
        operations.push_back(std::move(op));
    }
    return operations;
}

// The root must be the first node added, because resolve and rebuild both start from node 0. The
// existing tree is walked depth first with an explicit stack of (path, node) pairs, and every file
// is read in full.
PowerCut::PowerCut(const QString &folder) : m_root(QDir::cleanPath(folder).toStdString())
{
    addNode(true);
    // Walks the folder as it is: everything in it counts as synced.
    std::vector<std::pair<QString, int>> todo{{QString::fromStdString(m_root), 0}};
    while (!todo.empty()) {
        const auto [path, node] = todo.back();
        todo.pop_back();
        const QFileInfoList entries =
            QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo &entry : entries) {
            const int child = addNode(entry.isDir());
            m_live[node].entries[entry.fileName().toStdString()] = child;
            if (entry.isDir()) {
                todo.push_back({entry.absoluteFilePath(), child});
            } else {
                QFile file(entry.absoluteFilePath());
                file.open(QIODevice::ReadOnly);
                m_live[child].content = file.readAll().toStdString();
            }
        }
    }
    // Copying the whole live tree makes the starting state fully durable, so only operations
    // applied later can be lost.
    m_synced = m_live;
}

// Pushing to both vectors keeps node indices the same in m_live and m_synced. The synced copy
// starts empty and appears in no synced folder, so a new file or folder survives a cut only once
// its parent folder is synced.
int PowerCut::addNode(bool folder)
{
    Node node;
    node.folder = folder;
    m_live.push_back(node);
    m_synced.push_back(node);
    return int(m_live.size()) - 1;
}

// Returns the node index, or -1 for a path outside m_root or one naming nothing. parent and leaf
// are filled in for the last component even when it does not exist, which lets open, mkdir and
// rename create entries there; if a folder earlier in the path is missing, parent becomes -1. The
// walk follows the live tree, not the synced one.
int PowerCut::resolve(const std::string &path, int *parent, std::string *leaf) const
{
    if (path.compare(0, m_root.size(), m_root) != 0)
        return -1;
    const std::vector<std::string> names = parts(path.substr(m_root.size()));
    int node = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i + 1 == names.size()) {
            if (parent)
                *parent = node;
            if (leaf)
                *leaf = names[i];
        }
        const auto found = m_live[size_t(node)].entries.find(names[i]);
        if (found == m_live[size_t(node)].entries.end()) {
            if (i + 1 < names.size() && parent)
                *parent = -1;
            return -1;
        }
        node = found->second;
    }
    return node;
}

// Only sync copies anything into m_synced; every other operation changes the live tree. Writes and
// truncates since a file's last sync are also queued in m_pending, so rebuild can decide which of
// them reached the disk.
void PowerCut::apply(const FileOperation &o)
{
    // O_TMPFILE shares bits with O_DIRECTORY, so the whole mask must match, or a plain folder open
    // would be mistaken for an unnamed file.
    if (o.op == "open" && (o.a & O_TMPFILE) == O_TMPFILE) {
        m_handles[o.fd] = addNode(false);  // nameless until a link names it
    } else if (o.op == "link") {
        int to = -1;
        std::string toLeaf;
        // Linking through a /proc/self/fd/N path gives a name to the unnamed file behind handle N.
        const std::string handlePrefix = "/proc/self/fd/";
        int node = -1;
        if (o.path.compare(0, handlePrefix.size(), handlePrefix) == 0) {
            const auto handle = m_handles.find(std::stoi(o.path.substr(handlePrefix.size())));
            node = handle == m_handles.end() ? -1 : handle->second;
        } else {
            node = resolve(o.path);
        }
        // The source must be known, the target name must not exist yet, and the target's folder
        // must exist.
        if (node < 0 || resolve(o.path2, &to, &toLeaf) >= 0 || to < 0)
            throw std::runtime_error("a link the model cannot follow: " + o.path + " " + o.path2);
        m_live[size_t(to)].entries[toLeaf] = node;
    } else if (o.op == "open") {
        int parent = -1;
        std::string leaf;
        int node = resolve(o.path, &parent, &leaf);
        if (node < 0 && (o.a & O_CREAT) && parent >= 0) {
            node = addNode(false);
            m_live[size_t(parent)].entries[leaf] = node;
        }
        // An open of a missing path that creates nothing records no handle.
        if (node < 0)
            return;
        if ((o.a & O_TRUNC) && !m_live[size_t(node)].folder) {
            m_live[size_t(node)].content.clear();
            // Truncation on open is queued as a pending truncate to length 0, so a cut may or may
            // not keep the old bytes.
            m_pending[node].push_back({true, 0, {}});
        }
        m_handles[o.fd] = node;
    } else if (o.op == "close") {
        m_handles.erase(o.fd);
    } else if (o.op == "write" || o.op == "truncate" || o.op == "sync") {
        const auto handle = m_handles.find(o.fd);
        if (handle == m_handles.end())
            throw std::runtime_error("operation on an unknown handle: " + o.op);
        const int node = handle->second;
        Node &live = m_live[size_t(node)];
        if (o.op == "write") {
            // A negative offset appends at the file's current live length.
            const long long offset = o.a < 0 ? (long long)live.content.size() : o.a;
            writeAt(live.content, offset, o.data);
            m_pending[node].push_back({false, offset, o.data});
        } else if (o.op == "truncate") {
            live.content.resize(size_t(o.a), '\0');
            m_pending[node].push_back({true, o.a, {}});
        } else if (live.folder) {
            m_synced[size_t(node)].entries = live.entries;
        } else {
            // A file sync makes all its bytes durable, so its queued pieces no longer matter.
            m_synced[size_t(node)].content = live.content;
            m_pending.erase(node);
        }
    } else if (o.op == "rename") {
        int from = -1, to = -1;
        std::string fromLeaf, toLeaf;
        const int node = resolve(o.path, &from, &fromLeaf);
        // This lookup is only for the target's folder and leaf. An existing target name is
        // replaced by the map assignment.
        resolve(o.path2, &to, &toLeaf);
        if (node < 0 || to < 0)
            throw std::runtime_error("rename into or out of the watched folder: " + o.path + " " + o.path2);
        m_live[size_t(from)].entries.erase(fromLeaf);
        m_live[size_t(to)].entries[toLeaf] = node;
    } else if (o.op == "unlink" || o.op == "rmdir") {
        int parent = -1;
        std::string leaf;
        if (resolve(o.path, &parent, &leaf) >= 0)
            m_live[size_t(parent)].entries.erase(leaf);
    } else if (o.op == "mkdir") {
        int parent = -1;
        std::string leaf;
        // Creates the folder only if the name is still free and its parent exists.
        if (resolve(o.path, &parent, &leaf) < 0 && parent >= 0)
            m_live[size_t(parent)].entries[leaf] = addNode(true);
    } else if (o.op != "mark") {
        throw std::runtime_error("operation the model does not know: " + o.op + " " + o.path);
    }
}

// Starts from the synced trees. With a non-zero seed, each queued truncate is kept with
// probability one half, and each write is split at 4096-byte boundaries with every piece kept or
// dropped separately. For example, 200 bytes at offset 4000 become 96 bytes at 4000 and 104 bytes
// at 4096. The same seed always gives the same choice, because the map visits nodes in index
// order.
void PowerCut::rebuild(unsigned seed) const
{
    std::vector<Node> durable = m_synced;
    if (seed != 0) {
        std::mt19937 random(seed);
        for (const auto &[node, pending] : m_pending) {
            std::string &content = durable[size_t(node)].content;
            for (const Pending &p : pending) {
                if (p.truncate) {
                    if (random() % 2)
                        content.resize(size_t(p.offset), '\0');
                    continue;
                }
                // The disk writes whole 4 KiB blocks, each one or not.
                long long at = p.offset;
                while (at < p.offset + (long long)p.data.size()) {
                    const long long blockEnd = std::min((at / 4096 + 1) * 4096, p.offset + (long long)p.data.size());
                    if (random() % 2)
                        writeAt(content, at, p.data.substr(size_t(at - p.offset), size_t(blockEnd - at)));
                    at = blockEnd;
                }
            }
        }
    }
    // The whole folder is wiped first, so nothing from the live run or an earlier rebuild stays
    // behind.
    QDir(QString::fromStdString(m_root)).removeRecursively();
    materialize(m_root, 0, durable);
}

// Only nodes reachable from the root through durable folder entries get written, so pending pieces
// of a file no synced folder names leave no trace. A file that cannot be fully written throws.
void PowerCut::materialize(const std::string &path, int node, std::vector<Node> &durable) const
{
    const Node &here = durable[size_t(node)];
    if (here.folder) {
        QDir().mkpath(QString::fromStdString(path));
        for (const auto &[name, child] : here.entries)
            materialize(path + "/" + name, child, durable);
        return;
    }
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(here.content.data(), qint64(here.content.size())) != qint64(here.content.size()))
        throw std::runtime_error("cannot rebuild " + path);
}

} // namespace bralvo::test
