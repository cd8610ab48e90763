// Backend contract (engine/backend/README.md) kept here, and the test that shows each item:
//  5 decode ahead on workers, from the textures the      ImageDecoder.HearsOfTexturesCachedBeforeAndAfterItWasSet,
//    decode-ahead listener hears of                      SdlWindowTest.ATextureMadeKnownIsUploadedBeforeItsFirstDraw
//  5 before the first frame, its own pictures only;      ImageDecoder.WhileHoldingOnlyTheFirstPicturesTexturesDecode,
//    a held one drawn is decoded then, not skipped       SdlWindowTest.APictureNotNamedForTheFirstFrameStillShowsInTheFrameThatDrawsIt
//  5 PNG, JPEG, TIFF in the layout the upload takes      ImageDecoder.EveryPictureComesInTheUploadLayout
//  5 a picture that does not decode: one line            ImageDecoder.ABrokenPictureOnAWorkerIsOneLineAndTheFrameGoesOn

#include <pk/sdl/ImageDecoder.h>

#include <SDL_image.h>

#include <algorithm>
#include <chrono>

namespace pk {

namespace {

// What the GL driver's copy of a picture takes, with room for its row alignment and bookkeeping.
size_t uploadBytes(const Texture& texture) {
    constexpr size_t DRIVER_SLACK = 64 * 1024;
    const Size pixels = texture.getPixelSize();
    return size_t(pixels.width) * size_t(pixels.height) * SDL_BYTESPERPIXEL(UPLOAD_FORMAT) + DRIVER_SLACK;
}

} // namespace

DecodedImage decodeImage(const Texture& texture) {
    const std::vector<uint8_t>& bytes = texture.getEmbeddedData();
    SDL_Surface* pixels = nullptr;
    if (bytes.empty()) {
        pixels = IMG_Load(texture.getPath().c_str());
    } else if (SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()))) {
        pixels = IMG_Load_RW(stream, 1);
    }
    // A picture without alpha (a JPEG) is opaque throughout: no need to read its texels for it.
    const bool opaque = pixels && pixels->format->Amask == 0 && !SDL_HasColorKey(pixels) && !pixels->format->palette;
    // Converted here, off the main thread, to the one layout every texture is uploaded in.
    if (pixels && (pixels->format->format != UPLOAD_FORMAT || SDL_HasColorKey(pixels))) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(pixels, UPLOAD_FORMAT, 0);
        SDL_FreeSurface(pixels);
        pixels = converted;
    }
    DecodedImage decoded{SurfacePtr(pixels), {}, {}};
    if (!pixels) {
        decoded.problem = SDL_GetError();
    } else if (opaque) {
        decoded.opaque = OpaqueTexels::whole(pixels->w, pixels->h);
    } else {
        decoded.opaque =
            OpaqueTexels::of(static_cast<const uint8_t*>(pixels->pixels), pixels->w, pixels->h, pixels->pitch);
    }
    return decoded;
}

ImageDecoder::ImageDecoder(size_t workers) : workers_(workers, WorkQueue::Priority::Background) {
    // Decoded pictures are megabytes that live until their upload.
    keepLargeBlocksInOwnMappings();
    // SDL2_image sets its decoders up on first use; here that happens once, before any worker runs.
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_TIF);
}

ImageDecoder::~ImageDecoder() { workers_.waitIdle(); }

void ImageDecoder::decodeAhead(const Texture& texture) {
    if (findPending(&texture) != pending_.end() || findWaiting(&texture) != waiting_.end()) return;
    RefPtr<Texture> kept(const_cast<Texture*>(&texture));
    if (holding_) {
        waiting_.push_back(kept);
    } else {
        start(kept);
    }
}

void ImageDecoder::hold() { holding_ = true; }

void ImageDecoder::decodeFirst(const DrawList& picture) {
    size_t bytes = 0;
    for (const DrawQuad& quad : picture.quads()) {
        const auto found = findWaiting(quad.texture);
        if (found == waiting_.end()) continue;
        bytes += uploadBytes(**found);
        start(*found);
        waiting_.erase(found);
    }
    // Queued behind the decodes, so that on two cores it never holds them up.
    reserve_ = std::make_unique<UploadReserve>(bytes, workers_);
}

void ImageDecoder::release() {
    reserve_.reset();
    holding_ = false;
    for (const RefPtr<Texture>& texture : waiting_) start(texture);
    waiting_.clear();
}

std::vector<ImageDecoder::Pending>::iterator ImageDecoder::findPending(const Texture* texture) {
    return std::find_if(pending_.begin(), pending_.end(),
                        [texture](const Pending& pending) { return pending.texture.get() == texture; });
}

std::vector<RefPtr<Texture>>::iterator ImageDecoder::findWaiting(const Texture* texture) {
    return std::find_if(waiting_.begin(), waiting_.end(),
                        [texture](const RefPtr<Texture>& waiting) { return waiting.get() == texture; });
}

void ImageDecoder::start(const RefPtr<Texture>& texture) {
    auto promise = std::make_shared<std::promise<std::shared_ptr<DecodedImage>>>();
    pending_.push_back({texture, promise->get_future().share()});
    workers_.post([promise, texture] { promise->set_value(std::make_shared<DecodedImage>(decodeImage(*texture))); });
}

DecodedImage ImageDecoder::take(const Texture& texture) {
    if (reserve_) reserve_->handOver();
    const auto found = findPending(&texture);
    if (found == pending_.end()) {
        const auto waiting = findWaiting(&texture);
        if (waiting != waiting_.end()) waiting_.erase(waiting);
        return decodeImage(texture);
    }
    std::shared_ptr<DecodedImage> decoded = found->decoded.get();
    pending_.erase(found);
    return std::move(*decoded);
}

std::vector<const Texture*> ImageDecoder::finished() const {
    std::vector<const Texture*> ready;
    for (const Pending& pending : pending_) {
        if (pending.decoded.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            ready.push_back(pending.texture.get());
    }
    return ready;
}

void ImageDecoder::discard(SurfacePtr pixels) {
    // std::function needs a copyable task, so the surface travels as a shared pointer.
    std::shared_ptr<SDL_Surface> released(pixels.release(), SurfaceDeleter());
    workers_.post([released]() mutable { released.reset(); });
}

} // namespace pk
