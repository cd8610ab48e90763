// Animation files: their sheets, frames and animations, then each animation asked for by name.

#include "FuzzSupport.h"

#include "Lib/AnimatePacker.h"

#include <pk/actions/Animation.h>
#include <pk/backend/AutoreleasePool.h>
#include <pk/base/Ref.h>
#include <pk/render/SpriteFrame.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AnimatePacker* packer = AnimatePacker::getInstance();
    packer->loadAnimations(fuzz::writeScratch("fuzz_anim.xml", data, size).c_str());
    for (const char* name : {"fever", "thunder", "a", ""}) {
        pk::RefPtr<pk::Animate> animate(packer->getAnimate(name));
    }
    pk::SpriteFrameCache::getInstance()->removeAll();
    pk::AutoreleasePool::instance().drain();
    return 0;
}
