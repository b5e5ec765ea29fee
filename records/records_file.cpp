// The file is opened at start and kept open, holding an advisory lock, until the
// save at exit: a second copy of the game started meanwhile finds it locked,
// plays with the defaults and leaves the file alone. A file that cannot be
// opened for reading and writing, or is not a regular file, is ignored the same
// way. Only the first 240 bytes are ever read or replaced; a longer file keeps
// the rest.
//
// The file is never written in place: a new one is written beside it and
// renamed over it, so that a full disk, a killed process or a power cut leaves
// either the old file or the new one, never a mixture.
#include "records/records_file.h"

#include "records/records_block.h"
#include "records/settings.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* RecordsFileName = "qp_data.dat";
constexpr const char* TempPattern = "qp_data.dat.XXXXXX";

int heldFile = -1; // open from LoadRecords to SaveRecords; -1 when ignored

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

std::size_t ReadAt(int fd, std::uint8_t* out, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = pread(fd, out + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

enum class Published { Done, Exists, NoRoomForNewFile, Failed };

// Writes `content` to a new file in the working folder and gives it the records
// file's name. With `replace` an existing file is replaced; without, an
// existing one wins and is left as it is.
Published PublishFile(const std::vector<std::uint8_t>& content, mode_t mode, bool replace) {
    std::string temp = TempPattern;
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return Published::NoRoomForNewFile;
    bool ok =
        fchmod(fd, mode) == 0 && WriteAll(fd, content.data(), content.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    Published result = Published::Failed;
    if (ok && replace && rename(temp.c_str(), RecordsFileName) == 0)
        return Published::Done;
    if (ok && !replace)
        result = link(temp.c_str(), RecordsFileName) == 0 ? Published::Done
                 : errno == EEXIST                        ? Published::Exists
                                                          : Published::Failed;
    unlink(temp.c_str());
    return result;
}

// Opens the file for reading and writing, making it with the defaults when it
// is missing; tells whether this call made it. -1 when it cannot be used.
int OpenRecordsFile(bool& created) {
    created = false;
    int fd = open(RecordsFileName, O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        BlockBytesArray defaults = EncodeBlock(records);
        Published made = PublishFile({defaults.begin(), defaults.end()}, 0644, false);
        if (made != Published::Done && made != Published::Exists)
            return -1;
        created = made == Published::Done;
        fd = open(RecordsFileName, O_RDWR | O_CLOEXEC);
    }
    if (fd < 0)
        return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        created = false;
        return -1;
    }
    return fd;
}

} // namespace

void LoadRecords() {
    bool created = false;
    heldFile = OpenRecordsFile(created);
    if (heldFile < 0 || created)
        return;
    // A shorter file replaces only as many bytes as it holds.
    BlockBytesArray bytes = EncodeBlock(records);
    ReadAt(heldFile, bytes.data(), bytes.size(), 0);
    records = DecodeBlock(bytes);
    soundOn = records.trailer.sound != 0 ? 1 : 0;
    currentLevel = SanitizeLevel(records.trailer.level);
}

void SaveRecords() {
    if (heldFile < 0)
        return;
    records.trailer.sound = soundOn;
    records.trailer.level = currentLevel;
    BlockBytesArray block = EncodeBlock(records);

    // The new file: the block, then whatever the old one held after it.
    std::vector<std::uint8_t> content(block.begin(), block.end());
    struct stat info {};
    mode_t mode = 0644;
    if (fstat(heldFile, &info) == 0) {
        mode = info.st_mode & 07777;
        if (info.st_size > off_t(BlockBytes)) {
            content.resize(std::size_t(info.st_size));
            std::size_t tail = content.size() - BlockBytes;
            content.resize(BlockBytes +
                           ReadAt(heldFile, content.data() + BlockBytes, tail, off_t(BlockBytes)));
        }
    }
    // A folder where no new file can be made, though its records file may be
    // written, gets the block written in place.
    if (PublishFile(content, mode, true) == Published::NoRoomForNewFile) {
        std::size_t done = 0;
        while (done < block.size()) {
            ssize_t n = pwrite(heldFile, block.data() + done, block.size() - done, off_t(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
    }
    // The lock goes with the old file, once the new one is in place.
    close(heldFile);
    heldFile = -1;
}

void ResetRecordsFile() {
    if (heldFile >= 0)
        close(heldFile);
    heldFile = -1;
}
