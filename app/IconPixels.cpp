// icon_pixels PNG OUT: writes the pixels of the square image PNG to OUT as they lie in a
// QImage of QImage::Format_ARGB32 (one 32-bit value per pixel, in this machine's byte order),
// so that the program shows its icon without an image reader. Run at build time.

#include <QFile>
#include <QImage>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_pixels PNG OUT\n");
        return 2;
    }
    const QImage image =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull() || image.width() != image.height()) {
        std::fprintf(stderr, "icon_pixels: %s is no square image\n", argv[1]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[2]);
        return 1;
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const char*>(image.constScanLine(y));
        if (out.write(line, qint64{image.width()} * 4) != qint64{image.width()} * 4) return 1;
    }
    return out.flush() ? 0 : 1;
}
