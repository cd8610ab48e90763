// `screenshot FILE` in a scripted run of the page (plonkit.run): the draw list drawn on the page's
// canvas, then read back from it at the frame's size as PNG into the page's file system, where
// plonkit.files() hands it out. The desktop draws the same list with SDL.

#include "Frontends.h"
#include "PageApi.h"

#include <pk/base/Log.h>
#include <pk/render/DrawList.h>
#include <pk/sched/Director.h>

#include <emscripten/emscripten.h>

#include <cstdlib>

// JavaScript inside: clang-format would break its operators.
// clang-format off
EM_JS(char*, pkWebSaveCanvasPng, (const char* pathText, float x, float y, float width, float height, int frameWidth,
                                   int frameHeight), {
    try {
        // Read in the same task as the drawing, before the browser may clear the canvas.
        const shot = document.createElement("canvas");
        shot.width = frameWidth;
        shot.height = frameHeight;
        shot.getContext("2d").drawImage(Module.canvas, x, y, width, height, 0, 0, frameWidth, frameHeight);
        const binary = atob(shot.toDataURL("image/png").split(",")[1]);
        const bytes = new Uint8Array(binary.length);
        for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
        FS.writeFile(UTF8ToString(pathText), bytes);
        return 0;
    } catch (error) {
        return allocateUTF8(error.message || String(error));
    }
});
// clang-format on

bool saveDrawListPng(const pk::DrawList& list, const std::string& path) {
    drawOnCanvas(list, true);
    const pk::Letterbox box = frameOnCanvas();
    const pk::Size frame = pk::Director::getInstance()->getFrameSize();
    char* problem = pkWebSaveCanvasPng(path.c_str(), box.x, box.y, box.width, box.height, static_cast<int>(frame.width),
                                       static_cast<int>(frame.height));
    if (!problem) return true;
    pk::log("%s: cannot write the screenshot (%s)", path.c_str(), problem);
    std::free(problem);
    return false;
}
