// Folder listings: a pre-order walk in directory order that never enters a link and skips what it
// cannot read. Each folder is read completely before descending, so depth costs no open descriptors.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <memory>

#include "utils/GuardedInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"

using zivo::utils::Guarded;
namespace files = zivo::utils::files;

namespace NorvUtils::FileUtils {

namespace {

// Collects the paths below a folder for three public listings, which differ only in the entries
// they keep. ReadEntries turns one folder into Entry records, Walk steps through them with an
// explicit stack and hands each to a visitor, and the visitor appends matches through AppendFull.
// Entry keeps two folder flags because they serve different decisions: isRealFolder controls
// descent, isFolder controls filtering. The listings append to the caller's vector without
// clearing it and return true even when the folder could not be read.
struct Entry {
    std::string name;
    bool isRealFolder = false;  // a folder, not a link to one
    bool isFolder = false;      // a folder once links are followed
};

std::vector<Entry> ReadEntries(const std::string& folder) {
    std::vector<Entry> entries;
    files::DirHandle dir(opendir(folder.c_str()));
    // A folder that cannot be opened looks the same as an empty one to Walk.
    if (!dir) return entries;
    // A null from readdir means the end or an error; either way the entries read so far are kept.
    while (const dirent* item = readdir(dir.get())) {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
        Entry entry;
        // The name is copied because the next readdir call may overwrite the record.
        entry.name = item->d_name;
        const std::string full = folder + "/" + entry.name;
        struct stat info {};
        if (item->d_type == DT_DIR) {
            entry.isRealFolder = entry.isFolder = true;
        } else if (item->d_type == DT_LNK) {
            // A dangling link fails stat and so counts as a non-folder. isRealFolder stays false
            // for links, which keeps Walk from descending into them.
            entry.isFolder = stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        } else if (item->d_type == DT_UNKNOWN) {
            // Some file systems do not report a type in d_type, so it is looked up here. If lstat
            // fails, the entry is still listed, as a non-folder.
            if (lstat(full.c_str(), &info) == 0) {
                entry.isRealFolder = S_ISDIR(info.st_mode);
                // The order matters: the link test must read info before stat overwrites it with
                // the target's data.
                entry.isFolder = entry.isRealFolder ||
                                 (S_ISLNK(info.st_mode) && stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

using Visitor = std::function<void(const std::string& relative, const Entry& entry)>;

void Walk(const std::string& folder, bool recursive, const Visitor& visit) {
    if (folder.empty()) return;
    struct Level {
        std::string relative;  // "" for the top folder
        std::vector<Entry> entries;
        std::size_t next = 0;
        dev_t device = 0;
        ino_t inode = 0;
    };
    struct stat top {};
    // Uses stat, not lstat, so a top folder given as a link is walked; only links found below it
    // are not entered.
    if (stat(folder.c_str(), &top) != 0) return;
    std::vector<Level> stack;
    stack.push_back({std::string(), ReadEntries(folder), 0, top.st_dev, top.st_ino});
    while (!stack.empty()) {
        Level& level = stack.back();
        // A finished level is dropped and its parent resumes at its own next index. Unreadable or
        // empty folders end here at once.
        if (level.next == level.entries.size()) {
            stack.pop_back();
            continue;
        }
        // Copied, and next advanced, before the push below: growing the stack may move its levels
        // and leave the level reference dangling.
        const Entry entry = level.entries[level.next++];
        // Entry "c" in the level "a/b" becomes "a/b/c", while entries of the top folder keep their
        // bare name.
        const std::string relative = level.relative.empty() ? entry.name : level.relative + "/" + entry.name;
        visit(relative, entry);
        if (recursive && entry.isRealFolder) {
            std::string below = folder;
            AppendPath(below, relative);
            struct stat info {};
            // Checks again because the folder may have been removed or replaced by a link since it
            // was listed; this also supplies the device and inode for the ancestor test.
            if (lstat(below.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
            // A bind mount can make a folder its own descendant; never enter one of the folders being walked.
            bool isAncestor = false;
            // Device and inode together identify a folder whatever path led to it. Only open
            // levels are compared, so a folder reachable by two separate branches is listed under
            // both.
            for (const Level& open : stack) {
                isAncestor = isAncestor || (open.device == info.st_dev && open.inode == info.st_ino);
            }
            if (!isAncestor) stack.push_back({relative, ReadEntries(below), 0, info.st_dev, info.st_ino});
        }
    }
}

void AppendFull(std::vector<std::string>& paths, const std::string& folder, const std::string& relative) {
    std::string full = folder;
    AppendPath(full, relative);
    paths.push_back(std::move(full));
}

// The size test must come first, since the subtraction would wrap for a text shorter than the
// suffix. For "a.txt" and ".txt", the comparison starts at 5 - 4 = 1.
bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

bool GetFilePathsAtPath(const std::string& folder, std::vector<std::string>& paths, bool recursive,
                        NorvUtils::Logger* /*logger*/) {
    Guarded(true, [&] {
        Walk(folder, recursive, [&](const std::string& relative, const Entry& entry) {
            // A flat listing leaves out folders and links to folders, while a recursive one
            // reports them along with the files.
            if (recursive || !entry.isFolder) AppendFull(paths, folder, relative);
        });
        return true;
    });
    return true;
}

bool GetDirectoryPathsAtPath(const std::string& folder, std::vector<std::string>& paths,
                             NorvUtils::Logger* /*logger*/) {
    Guarded(true, [&] {
        Walk(folder, false, [&](const std::string& relative, const Entry& entry) {
            // Links to folders are included, because isFolder follows links.
            if (entry.isFolder) AppendFull(paths, folder, relative);
        });
        return true;
    });
    return true;
}

bool GetFilePathsWithExtensionAtPath(const std::string& folder, const std::string& extension,
                                     std::vector<std::string>& paths, bool recursive, NorvUtils::Logger* /*logger*/) {
    Guarded(true, [&] {
        // Both "txt" and ".txt" become ".txt", and an empty extension becomes ".", matching names
        // that end in a dot. The comparison is case-sensitive, so "A.TXT" does not match "txt".
        const std::string dotted = (!extension.empty() && extension[0] == '.') ? extension : "." + extension;
        Walk(folder, recursive, [&](const std::string& relative, const Entry& entry) {
            // Only flat listings drop folders here; a recursive one also returns a folder named
            // "old.txt" when asked for "txt".
            if (!recursive && entry.isFolder) return;
            // The entry's own name must be longer than the extension: a file named just ".txt" has none.
            if (entry.name.size() > dotted.size() && EndsWith(entry.name, dotted)) {
                AppendFull(paths, folder, relative);
            }
        });
        return true;
    });
    return true;
}

}  // namespace NorvUtils::FileUtils
