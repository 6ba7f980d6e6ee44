// A power cut's worst case over a recorded log of file operations
// (filerecorder.c): the folder as it was synced, replayed up to any
// operation, rebuilt on disk for the program to open.
#pragma once

#include <QString>
#include <map>
#include <string>
#include <vector>

namespace bralvo::test {

struct FileOperation {
    std::string op;  // open, close, write, truncate, sync, rename, unlink, rmdir, mkdir, mark
    int fd = -1;
    long long a = 0;  // open: flags; write: offset (-1 appends); truncate: length
    std::string path, path2;
    std::string data;  // write: the bytes; mark: nothing
};

std::vector<FileOperation> ReadOperationLog(const QString &logFile);

class PowerCut {
public:
    // The folder as it stands now counts as synced.
    explicit PowerCut(const QString &folder);

    // Applies the next operation; throws std::runtime_error on one the
    // model does not know (a hard link, an exchange).
    void apply(const FileOperation &operation);

    // Replaces the folder's content with what a cut now leaves: what was
    // synced, plus a subset (chosen by seed) of the unsynced writes in 4 KiB
    // pieces; seed 0 keeps none of them.
    void rebuild(unsigned seed) const;

private:
    struct Node {
        bool folder = false;
        std::string content;
        std::map<std::string, int> entries;
    };
    struct Pending {
        bool truncate = false;
        long long offset = 0;
        std::string data;  // write; a truncate's length is offset
    };

    int resolve(const std::string &path, int *parent = nullptr, std::string *leaf = nullptr) const;
    int addNode(bool folder);
    void materialize(const std::string &path, int node, std::vector<Node> &durable) const;

    std::string m_root;
    std::vector<Node> m_live;
    std::vector<Node> m_synced;
    std::map<int, std::vector<Pending>> m_pending;
    std::map<int, int> m_handles;
};

} // namespace bralvo::test
