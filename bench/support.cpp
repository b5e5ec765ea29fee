#include "bench/support.h"

#include "app/shell.h"
#include "app/window.h"
#include "platform/fake/fake.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

void OpenGameInTempDir() {
    static bool ready = false;
    if (!ready) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "perunoka-bench-XXXXXX").string();
        ready = mkdtemp(pattern.data()) && chdir(pattern.c_str()) == 0;
    }
    fake::Reset();
    ResetShell();
    fake::Start(MainWindowDesc(), MainWindowHandlers());
}
