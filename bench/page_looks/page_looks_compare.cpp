// Compares two drawings of one page for the page-looks bench: where each item is drawn
// and how far the ink of its caption or picture agrees.
//   page_looks_compare REFERENCE.png OTHER.png ITEMS
// Both pictures are the page alone (its client area). ITEMS holds "page R G B" (the
// page's colour) and one line "NAME KIND LEFT TOP" per shown item, KIND being button,
// label or picture. Prints one line per item:
//   NAME KIND REF_BOX BOX BOTH EITHER
// a box being "x y w h" (the item's drawn rectangle: the pixels unlike the page's
// colour that hang together with the item's corner; "-1 -1 0 0" when its corner shows
// the page), BOTH and EITHER the ink pixels the two drawings share and have between
// them inside the reference box, each drawing's ink widened by one pixel.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>

namespace {

struct Item {
    std::string name;
    std::string kind;
    QPoint corner;
};

int Distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// The rectangle of the pixels unlike the page that hang together (4-neighbours) with
// the item's corner, two pixels inside it.
QRect DrawnBox(const QImage& image, QPoint corner, QRgb page) {
    const QPoint seed = corner + QPoint(2, 2);
    if (!image.rect().contains(seed) || Distance(image.pixel(seed), page) <= 6) return {};
    std::vector<bool> seen(size_t(image.width()) * image.height(), false);
    std::vector<QPoint> stack{seed};
    seen[size_t(seed.y()) * image.width() + seed.x()] = true;
    int left = seed.x(), right = seed.x(), top = seed.y(), bottom = seed.y();
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint n = p + step;
            if (!image.rect().contains(n)) continue;
            const size_t at = size_t(n.y()) * image.width() + n.x();
            if (seen[at] || Distance(image.pixel(n), page) <= 6) continue;
            seen[at] = true;
            stack.push_back(n);
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The ink inside area: for a caption the pixels far from the area's commonest colour
// (its background), for a picture the pixels not near white; widened by one pixel.
std::vector<bool> Ink(const QImage& image, const QRect& area, bool picture) {
    const int w = area.width(), h = area.height();
    std::vector<bool> ink(size_t(w) * h, false);
    QRgb background = qRgb(255, 255, 255);
    if (!picture) {
        std::map<QRgb, int> counts;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.rect().contains(x, y)) ++counts[image.pixel(x, y) & 0xFFFFFF];
        int most = 0;
        for (const auto& [colour, count] : counts) {
            if (count > most) most = count, background = colour | 0xFF000000;
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QPoint p = area.topLeft() + QPoint(x, y);
            if (!image.rect().contains(p)) continue;
            const QRgb c = image.pixel(p);
            ink[size_t(y) * w + x] = picture ? (qRed(c) < 232 || qGreen(c) < 232 || qBlue(c) < 232)
                                             : Distance(c, background) > 120;
        }
    }
    std::vector<bool> wide(ink.size(), false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!ink[size_t(y) * w + x]) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h) wide[size_t(ny) * w + nx] = true;
                }
        }
    return wide;
}

std::string Box(const QRect& r) {
    if (r.isNull()) return "-1 -1 0 0";
    std::ostringstream s;
    s << r.x() << ' ' << r.y() << ' ' << r.width() << ' ' << r.height();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: page_looks_compare REFERENCE.png OTHER.png ITEMS\n";
        return 2;
    }
    const QImage reference =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const QImage other =
        QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    if (reference.isNull() || other.isNull()) {
        std::cerr << "page_looks_compare: a drawing cannot be read\n";
        return 1;
    }
    std::ifstream list(argv[3]);
    QRgb page = qRgb(0, 0, 0);
    std::vector<Item> items;
    for (std::string line; std::getline(list, line);) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first == "page") {
            int r = 0, g = 0, b = 0;
            fields >> r >> g >> b;
            page = qRgb(r, g, b);
        } else if (!first.empty()) {
            Item item;
            item.name = first;
            int x = 0, y = 0;
            fields >> item.kind >> x >> y;
            item.corner = QPoint(x, y);
            items.push_back(item);
        }
    }
    for (const Item& item : items) {
        const QRect ref_box = DrawnBox(reference, item.corner, page);
        const QRect box = DrawnBox(other, item.corner, page);
        long both = 0, either = 0;
        if (!ref_box.isNull()) {
            // Inside a button's two bevels.
            const QRect area = item.kind == "button" ? ref_box.adjusted(2, 2, -2, -2) : ref_box;
            const bool picture = item.kind == "picture";
            const std::vector<bool> a = Ink(reference, area, picture);
            const std::vector<bool> b = Ink(other, area, picture);
            for (size_t i = 0; i < a.size(); ++i) {
                both += a[i] && b[i];
                either += a[i] || b[i];
            }
        }
        std::cout << item.name << ' ' << item.kind << ' ' << Box(ref_box) << ' ' << Box(box) << ' '
                  << both << ' ' << either << '\n';
    }
    return 0;
}
