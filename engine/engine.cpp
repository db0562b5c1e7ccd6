#include "engine/engine.h"

#include "unpack/configcopies.h"

namespace engine
{

Engine::Engine() = default;

Engine::~Engine() = default;

bool Engine::toldInWindow() const
{
    return host_ && host_->shows(report.reporter());
}

} // namespace engine
