// plain_read FILE
//
// The least that showing a file's text can cost: reads FILE whole into memory with one
// buffer of its size, then decodes it from Windows-1251 to UTF-8 with the C library's
// converter, and prints on one line
//   read_ms=<reading> decode_ms=<decoding> maxrss_kb=<peak resident set>
// The yardstick for bench/huge.sh.
#include <fcntl.h>
#include <iconv.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

double NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plain_read FILE\n");
        return 2;
    }
    const double start = NowMs();
    const int fd = open(argv[1], O_RDONLY);
    struct stat info = {};
    if (fd < 0 || fstat(fd, &info) != 0) {
        std::perror("plain_read");
        return 1;
    }
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = read(fd, bytes.data() + done, bytes.size() - done);
        if (count <= 0) break;
        done += static_cast<std::size_t>(count);
    }
    close(fd);
    const double read = NowMs();

    std::string utf8(bytes.size() * 2, '\0');  // enough for Cyrillic text
    const iconv_t converter = iconv_open("UTF-8", "CP1251");
    char* in = bytes.data();
    std::size_t inLeft = done;
    char* out = utf8.data();
    std::size_t outLeft = utf8.size();
    iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    const double decoded = NowMs();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("read_ms=%.1f decode_ms=%.1f maxrss_kb=%ld out=%zu\n", read - start, decoded - read,
                usage.ru_maxrss, utf8.size() - outLeft);
    return 0;
}
