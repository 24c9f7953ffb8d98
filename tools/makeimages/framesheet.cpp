/*
 * Lays out a sheet's frames in a grid PNG and writes beside it an XML sequence naming each frame's
 * rectangle, registration point and anchors, and a script that plays the frames. The columns are
 * limited so the picture is at most kMostSide wide, and further frames wrap onto more rows. When
 * all fit in one row each frame is drawn straight onto the sheet at its left offset; otherwise it
 * is drawn on its own canvas and copied into its cell, since a draw function only takes a
 * horizontal offset.
 */
#include "tools/makeimages/framesheet.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/makeimages/pngwriter.h"

namespace makeimages {

namespace {

// Textures wider or taller than this load slowly: longer sheets wrap.
constexpr int kMostSide = 1024;

int Columns(const FrameSheet& sheet) {
    // Frames 64 wide, 8 of them, give 1024 / 64 = 16, clamped to 8: one row. Frames 104 wide, 20
    // of them, give 9 columns. A width of 0 counts as 1, and no frames still gives one column.
    return std::clamp(kMostSide / std::max(sheet.width, 1), 1, std::max(sheet.count, 1));
}

int Rows(const FrameSheet& sheet) {
    // Rounds up, so 20 frames in 9 columns take 3 rows.
    return (sheet.count + Columns(sheet) - 1) / Columns(sheet);
}

std::string Sequence(const std::string& name, const FrameSheet& sheet, const std::string& script) {
    std::ostringstream xml;
    xml << "<sequence name=\"" << name << "\">\n";
    int columns = Columns(sheet);
    xml << "    <img name=\"" << name << ".png\" w=\"" << sheet.width * columns << "\" h=\""
        << sheet.height * Rows(sheet) << "\"/>\n";
    xml << "    <framelist>\n";
    std::string played;
    // Frames go left to right, then down a row, matching DrawFrames.
    for (int frame = 0; frame < sheet.count; ++frame) {
        xml << "        <frame x=\"" << frame % columns * sheet.width << "\" y=\"" << frame / columns * sheet.height
            << "\" w=\"" << sheet.width << "\" h=\""
            << sheet.height << "\" regx=\"" << sheet.regx << "\" regy=\"" << sheet.regy << "\">";
        std::vector<FrameAnchor> anchors = sheet.anchors ? sheet.anchors(frame) : std::vector<FrameAnchor>{};
        for (const FrameAnchor& anchor : anchors) {
            // Anchors are written relative to the frame's registration point.
            xml << "<anchor name=\"" << anchor.name << "\" x=\"" << anchor.x - sheet.regx << "\" y=\""
                << anchor.y - sheet.regy << "\"/>";
        }
        xml << "</frame>\n";
        // The play list numbers frames from 1.
        AppendFrame(played, frame + 1);
    }
    xml << "    </framelist>\n";
    // A given script replaces the default, which plays every frame once in order: three frames
    // give "function DoAnim() frames{1,2,3} end".
    std::string text = script.empty() ? "function DoAnim() frames{" + played + "} end" : script;
    xml << "    <script luascript=\"" << text << "\"/>\n";
    xml << "</sequence>\n";
    return xml.str();
}

// A row of frames; a sheet of more rows draws each frame apart and copies
// it to its place.
Canvas DrawFrames(const FrameSheet& sheet) {
    int columns = Columns(sheet);
    if (columns == sheet.count) {
        Canvas canvas(sheet.width * sheet.count, sheet.height);
        for (int frame = 0; frame < sheet.count; ++frame) {
            // Each frame is drawn at its column's left offset on the shared canvas.
            sheet.draw(canvas, static_cast<float>(frame * sheet.width), frame);
        }
        return canvas;
    }
    Canvas canvas(sheet.width * columns, sheet.height * Rows(sheet));
    for (int frame = 0; frame < sheet.count; ++frame) {
        Canvas single(sheet.width, sheet.height);
        sheet.draw(single, 0.0f, frame);
        float left = static_cast<float>(frame % columns * sheet.width);
        float top = static_cast<float>(frame / columns * sheet.height);
        float right = left + static_cast<float>(sheet.width);
        float bottom = top + static_cast<float>(sheet.height);
        // The shape is -1 inside the frame's cell and 1 outside, so only the cell is painted, each
        // pixel taken from the single frame at the same place within it.
        canvas.Paint([=](float x, float y) { return x > left && x < right && y > top && y < bottom ? -1.0f : 1.0f; },
                     [&single, left, top](float x, float y) {
                         return single.At(static_cast<int>(x - left), static_cast<int>(y - top));
                     });
    }
    return canvas;
}

}  // namespace

void AppendFrame(std::string& list, int frame) {
    // A comma goes before every number but the first, so 1 then 2 gives "1,2".
    if (!list.empty()) list += ',';
    list += std::to_string(frame);
}

bool WriteFrameSheet(const std::string& folder, const std::string& path, const FrameSheet& sheet,
                     const std::string& script) {
    Canvas canvas = DrawFrames(sheet);
    std::string base = folder + "/" + path;
    // When the picture fails the XML is not written.
    if (!WritePng(base + ".png", canvas.Width(), canvas.Height(), canvas.ToBytes())) return false;
    // The sequence is named for the last part of the path; with no '/', npos + 1 wraps to 0 and
    // the whole path is used.
    std::string name = path.substr(path.find_last_of('/') + 1);
    std::ofstream file(base + ".xml", std::ios::binary);
    file << Sequence(name, sheet, script);
    if (!file) std::fprintf(stderr, "makeimages: cannot write %s.xml\n", base.c_str());
    // True only while the stream has had no error through the write.
    return static_cast<bool>(file);
}

}  // namespace makeimages
