/*
 * Reads particle effect settings from a plist dictionary into a ParticleConfig and caches the
 * results by full path. ParticleConfig::load finds the file and hands its root to fromPlist, which
 * copies numbers and colors through two key tables, reads the remaining settings one by one,
 * checks the limits and only then looks for a texture. A refused particle count or lifespan gives
 * null, while a missing texture is only logged and the config is returned without it.
 */
#include <pk/render/ParticleConfig.h>

#include <pk/base/Log.h>
#include <pk/files/FileUtils.h>
#include <pk/files/Plist.h>
#include <pk/render/Texture.h>

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace pk {
namespace {

// Embedded images are small; anything that inflates past this is broken or hostile.
constexpr size_t MAX_INFLATED_IMAGE = 64u << 20;

// Copies one number per key, so the key table below is the whole mapping.
struct NumberKey {
    // The spelling used in the file, which may differ from the field's name, as particleLifespan
    // does from lifespan.
    const char* key;
    // A pointer to member lets one loop in fromPlist fill every field listed; another plain float
    // setting needs only a new row.
    float ParticleConfig::*field;
};
constexpr NumberKey NUMBER_KEYS[] = {
    {"maxParticles", &ParticleConfig::maxParticles},
    {"duration", &ParticleConfig::duration},
    {"particleLifespan", &ParticleConfig::lifespan},
    {"particleLifespanVariance", &ParticleConfig::lifespanVariance},
    {"angle", &ParticleConfig::angle},
    {"angleVariance", &ParticleConfig::angleVariance},
    {"startParticleSize", &ParticleConfig::startSize},
    {"startParticleSizeVariance", &ParticleConfig::startSizeVariance},
    {"finishParticleSize", &ParticleConfig::finishSize},
    {"finishParticleSizeVariance", &ParticleConfig::finishSizeVariance},
    {"rotationStart", &ParticleConfig::rotationStart},
    {"rotationStartVariance", &ParticleConfig::rotationStartVariance},
    {"rotationEnd", &ParticleConfig::rotationEnd},
    {"rotationEndVariance", &ParticleConfig::rotationEndVariance},
    {"speed", &ParticleConfig::speed},
    {"speedVariance", &ParticleConfig::speedVariance},
    {"radialAcceleration", &ParticleConfig::radialAcceleration},
    {"radialAccelVariance", &ParticleConfig::radialAccelerationVariance},
    {"tangentialAcceleration", &ParticleConfig::tangentialAcceleration},
    {"tangentialAccelVariance", &ParticleConfig::tangentialAccelerationVariance},
    {"maxRadius", &ParticleConfig::maxRadius},
    {"maxRadiusVariance", &ParticleConfig::maxRadiusVariance},
    {"minRadius", &ParticleConfig::minRadius},
    {"minRadiusVariance", &ParticleConfig::minRadiusVariance},
    {"rotatePerSecond", &ParticleConfig::rotatePerSecond},
    {"rotatePerSecondVariance", &ParticleConfig::rotatePerSecondVariance},
};

struct ColorKey {
    // Start of four keys: startColor leads to startColorRed, startColorGreen, startColorBlue and
    // startColorAlpha.
    const char* prefix;
    ColorF ParticleConfig::*field;
};
constexpr ColorKey COLOR_KEYS[] = {
    {"startColor", &ParticleConfig::startColor},
    {"startColorVariance", &ParticleConfig::startColorVariance},
    {"finishColor", &ParticleConfig::finishColor},
    {"finishColorVariance", &ParticleConfig::finishColorVariance},
};

// A file may hold any double; pinned to float's range, the conversion cannot overflow.
float number(const PlistValue& root, const std::string& key) {
    constexpr double LARGEST = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(root.numberOr(key, 0), -LARGEST, LARGEST));
}

// GL blend factors are small constants; anything else is no factor we know.
int blendFactor(const PlistValue& root, const std::string& key) {
    // A missing key gives 0, which passes as a factor. 771.0 becomes 771, while -5 and 70000
    // become -1; NaN fails both comparisons and also ends as -1.
    const double factor = root.numberOr(key, 0);
    return factor >= 0 && factor <= 0xFFFF ? static_cast<int>(factor) : -1;
}

// Inflates in steps of 64 KiB and returns data only when zlib reports the end of the stream, so
// truncated, damaged or oversized input gives nullopt.
std::optional<std::vector<uint8_t>> gunzip(const std::vector<uint8_t>& packed) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // format.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
    std::vector<uint8_t> out;
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        // Checked before growing: after 1024 full steps the output holds 64 MiB and the loop
        // stops. The status is then still Z_OK, which is refused below.
        if (out.size() >= MAX_INFLATED_IMAGE) break;
        size_t used = out.size();
        out.resize(used + 64 * 1024);
        // Set anew for each step, because resize may have moved the buffer.
        stream.next_out = out.data() + used;
        stream.avail_out = 64 * 1024;
        status = inflate(&stream, Z_NO_FLUSH);
        // Cuts off the unused tail: with 55536 of the 65536 bytes left over, the 10000 written
        // ones are kept.
        out.resize(used + 64 * 1024 - stream.avail_out);
    }
    // Comes before the status check so that zlib's state is released on failure as well.
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

// The named file beside the plist wins; otherwise the embedded image, gzip'd or raw.
RefPtr<Texture> findTexture(const PlistValue& root, const std::string& path, std::string& problem) {
    std::string name = root.stringOr("textureFileName", "");
    if (!name.empty()) {
        std::string beside = FileUtils::getInstance()->fullPathFromRelativeFile(name, path);
        // A failure here may leave a reason in problem even if the embedded image then loads;
        // fromPlist reads problem only when no texture came back.
        if (Texture* texture = TextureCache::getInstance()->addImage(beside, &problem)) return texture;
    }
    std::string encoded = root.stringOr("textureImageData", "");
    if (encoded.empty()) {
        problem = "texture \"" + name + "\" not found and no embedded image";
        return nullptr;
    }
    auto bytes = decodeBase64(encoded);
    // The bytes 1f 8b open a gzip stream; anything else is passed on as it is. A failed gunzip
    // empties bytes, so the next check covers it together with bad base64.
    if (bytes && bytes->size() >= 2 && (*bytes)[0] == 0x1f && (*bytes)[1] == 0x8b) bytes = gunzip(*bytes);
    if (!bytes) {
        problem = "embedded image is not readable base64 or gzip";
        return nullptr;
    }
    // The plist path is part of the name, as in "fire.plist#spark.png", so images embedded in
    // different plists get different names.
    Texture* texture = TextureCache::getInstance()->addEmbeddedImage(path + "#" + name, std::move(*bytes));
    if (!texture) problem = "embedded image is not an image";
    return texture;
}

} // namespace

// Spreads the full count over one mean lifespan: 200 particles living 4 seconds give 50 per
// second. The check avoids dividing by zero.
float ParticleConfig::emissionRate() const { return lifespan > 0 ? maxParticles / lifespan : 0; }

BlendMode ParticleConfig::blendMode() const {
    constexpr int GL_ONE_FACTOR = 1;
    // Only the destination factor decides. 1 gives Additive; any other value, including the -1 of
    // an unknown factor, gives Alpha.
    return blendDestination == GL_ONE_FACTOR ? BlendMode::Additive : BlendMode::Alpha;
}

std::shared_ptr<const ParticleConfig> ParticleConfig::fromPlist(const PlistValue& root, const std::string& path) {
    if (!root.isDict()) {
        log("%s: particle file is not a dictionary", path.c_str());
        return nullptr;
    }
    auto config = std::make_shared<ParticleConfig>();
    config->path = path;
    // A key the file lacks sets its field to 0, replacing any default the field had.
    for (const NumberKey& k : NUMBER_KEYS) (*config).*k.field = number(root, k.key);
    for (const ColorKey& k : COLOR_KEYS) {
        std::string prefix = k.prefix;
        (*config).*k.field = ColorF{number(root, prefix + "Red"), number(root, prefix + "Green"),
                                    number(root, prefix + "Blue"), number(root, prefix + "Alpha")};
    }
    // Only an emitterType of exactly 1 selects Radius; a missing key reads as 0 and gives Gravity.
    config->mode = number(root, "emitterType") == 1 ? Mode::Radius : Mode::Gravity;
    config->sourcePosition = Vec2(number(root, "sourcePositionx"), number(root, "sourcePositiony"));
    config->sourcePositionVariance =
        Vec2(number(root, "sourcePositionVariancex"), number(root, "sourcePositionVariancey"));
    config->gravity = Vec2(number(root, "gravityx"), number(root, "gravityy"));
    config->blendSource = blendFactor(root, "blendFuncSource");
    config->blendDestination = blendFactor(root, "blendFuncDestination");

    // Bounds that keep one emitter from eating the frame; real effects stay far below them.
    if (config->maxParticles < 1 || config->maxParticles > 100000) {
        log("%s: absurd maxParticles %g", path.c_str(), static_cast<double>(config->maxParticles));
        return nullptr;
    }
    // The sum is what counts, so a lifespan of 0 with a variance of 0.5 is accepted.
    if (config->lifespan + config->lifespanVariance <= 0) {
        log("%s: particles have no lifespan", path.c_str());
        return nullptr;
    }
    std::string problem;
    // Done after the limits, so a refused file loads no texture.
    config->texture = findTexture(root, path, problem);
    if (!config->texture) log("%s: %s", path.c_str(), problem.c_str());
    return config;
}

std::shared_ptr<const ParticleConfig> ParticleConfig::load(const std::string& file) {
    // Maps resolved paths to configs and is never freed, so a config stays loaded once it has been
    // read.
    static auto* loaded = new std::unordered_map<std::string, std::shared_ptr<const ParticleConfig>>();
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("%s: particle file not found", file.c_str());
        return nullptr;
    }
    if (auto found = loaded->find(path); found != loaded->end()) return found->second;
    auto root = loadPlist(path);
    if (!root) return nullptr;
    auto config = fromPlist(*root, path);
    // Only successes are stored; a file that failed is read again on the next call.
    if (config) (*loaded)[path] = config;
    return config;
}

} // namespace pk
