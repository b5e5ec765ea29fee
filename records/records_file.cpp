// The file is opened at start and kept open, holding an advisory lock, until the
// save at exit: a second copy of the game started meanwhile finds it locked,
// plays with the defaults and leaves the file alone. A file that cannot be
// opened for reading and writing is ignored the same way. Only the first 240
// bytes are ever read or written; a longer file keeps the rest.
#include "records/records_file.h"

#include "records/records_block.h"
#include "records/settings.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr const char* RecordsFileName = "qp_data.dat";

int heldFile = -1; // open from LoadRecords to SaveRecords; -1 when ignored

bool WriteBlockAt(int fd, const BlockBytesArray& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

std::size_t ReadUpTo(int fd, std::uint8_t* out, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = pread(fd, out + done, size - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

// Opens the file for reading and writing, creating it when missing; tells
// whether this call created it. -1 when it cannot be opened or is locked.
int OpenRecordsFile(bool& created) {
    created = false;
    int fd = open(RecordsFileName, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
        created = true;
    } else if (errno == EEXIST) {
        fd = open(RecordsFileName, O_RDWR | O_CLOEXEC);
    }
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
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
    if (heldFile < 0)
        return;
    if (created) {
        WriteBlockAt(heldFile, EncodeBlock(records));
        return;
    }
    // A shorter file replaces only as many bytes as it holds.
    BlockBytesArray bytes = EncodeBlock(records);
    ReadUpTo(heldFile, bytes.data(), bytes.size());
    records = DecodeBlock(bytes);
    soundOn = records.trailer.sound != 0 ? 1 : 0;
    currentLevel = SanitizeLevel(records.trailer.level);
}

void SaveRecords() {
    if (heldFile < 0)
        return;
    records.trailer.sound = soundOn;
    records.trailer.level = currentLevel;
    // The file is opened again by name, so that one removed during the run is
    // made anew; the lock is let go only once the block is written.
    int fd = open(RecordsFileName, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        WriteBlockAt(fd, EncodeBlock(records));
        fsync(fd);
        close(fd);
    }
    close(heldFile);
    heldFile = -1;
}

void ResetRecordsFile() {
    if (heldFile >= 0)
        close(heldFile);
    heldFile = -1;
}
