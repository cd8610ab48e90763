/*
 * Keeps the process-wide application state: the current Application, the surface attributes and
 * the program name. The two settings live outside the object, so they can be set before one
 * exists.
 */
#include <pk/app/Application.h>
#include <pk/base/Log.h>

namespace pk {
namespace {

Application* instance = nullptr;
SurfaceAttributes surfaceAttributes;

ProgramName& programName() {
    static auto* name = new ProgramName();
    return *name;
}

} // namespace

Application::Application() {
    PK_ASSERT(instance == nullptr, "a second Application was created while one exists");
    instance = this;
}

Application::~Application() {
    // Destroying an object that is no longer the registered one leaves the pointer alone.
    if (instance == this) instance = nullptr;
}

Application* Application::getInstance() { return instance; }

void Application::setSurfaceAttributes(const SurfaceAttributes& attributes) { surfaceAttributes = attributes; }

SurfaceAttributes Application::getSurfaceAttributes() { return surfaceAttributes; }

void Application::setProgramName(const ProgramName& name) { programName() = name; }

const ProgramName& Application::getProgramName() { return programName(); }

} // namespace pk
