#pragma once
// Texture images decoded on worker threads (SDL2_image: PNG, JPEG, TIFF), from the moment the
// texture is known until the renderer takes the pixels for upload on the main thread. Until the
// first frame is shown, only its own pictures decode: the rest wait, so that on a machine with few
// cores they do not compete with the start-up they are not needed for.

#include <pk/backend/OpaqueTexels.h>
#include <pk/base/Ref.h>
#include <pk/base/WorkQueue.h>
#include <pk/render/DrawList.h>
#include <pk/render/Texture.h>
#include <pk/sdl/Surface.h>
#include <pk/sdl/UploadReserve.h>

#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pk {

/// The layout of decoded pixels: bytes R, G, B, A, which the GL renderers take as they are.
constexpr Uint32 UPLOAD_FORMAT = SDL_PIXELFORMAT_RGBA32;

/// Pixels of a texture's image (in UPLOAD_FORMAT) and which of them are opaque, or why there are none.
struct DecodedImage {
    SurfacePtr pixels;
    OpaqueTexels opaque;
    std::string problem;
};

/// Decodes on the calling thread; what the workers run.
DecodedImage decodeImage(const Texture& texture);

class ImageDecoder {
public:
    explicit ImageDecoder(size_t workers);
    /// Waits for the decodes in flight.
    ~ImageDecoder();
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    /// Starts decoding on a worker, once per texture (keeps the texture alive until taken); while
    /// holding, only notes it.
    void decodeAhead(const Texture& texture);
    /// From now on the textures it hears of wait for `decodeFirst` or `release`.
    void hold();
    /// Starts the waiting textures that `picture` draws, in its drawing order; the others wait on.
    /// Behind them, the memory their uploads will take is faulted in, until the first `take`.
    void decodeFirst(const DrawList& picture);
    /// Stops holding and starts every texture still waiting; ends what `decodeFirst` reserved.
    void release();
    /// The texture's pixels, now: waits for its decode in flight, or decodes here when none was
    /// started (a waiting texture is needed now). Each decode is handed out once. An upload follows,
    /// so the first call hands over what `decodeFirst` reserved.
    DecodedImage take(const Texture& texture);
    /// Textures whose decode has finished and was not taken yet, in the order they were asked for.
    std::vector<const Texture*> finished() const;
    /// Frees uploaded pixels on a worker: handing megabytes back to the system would otherwise
    /// take the main thread milliseconds per picture.
    void discard(SurfacePtr pixels);

private:
    struct Pending {
        RefPtr<Texture> texture;
        std::shared_future<std::shared_ptr<DecodedImage>> decoded;
    };
    std::vector<Pending>::iterator findPending(const Texture* texture);
    std::vector<RefPtr<Texture>>::iterator findWaiting(const Texture* texture);
    void start(const RefPtr<Texture>& texture);

    WorkQueue workers_;
    std::vector<Pending> pending_;
    bool holding_ = false;
    std::vector<RefPtr<Texture>> waiting_;
    std::unique_ptr<UploadReserve> reserve_;
};

} // namespace pk
