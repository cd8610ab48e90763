// Texture-packer sheets through the sprite-frame cache, with a real texture beside them.

#include "FuzzSupport.h"

#include <pk/backend/AutoreleasePool.h>
#include <pk/base/Ref.h>

#include <pk/render/SpriteFrame.h>
#include <pk/render/Texture.h>

#include <filesystem>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Sheets name their texture; the sample sheet's picture is there whatever name the input
    // uses in the seeds.
    for (const char* name : {"gen_sheet.png", "board_edge.png", "plonkit_plus_0.png"}) {
        std::filesystem::copy_file(PK_SOURCE_DIR "/Resources/hd/block_red.png", fuzz::scratchDir() + name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    pk::AutoreleasePool::instance().drain();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pk::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(fuzz::writeScratch("sheet.plist", data, size));
    pk::SpriteFrameCache::getInstance()->removeAll();
    pk::TextureCache::getInstance()->removeAll();
    pk::AutoreleasePool::instance().drain();
    return 0;
}
