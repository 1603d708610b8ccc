// The interface parts one world hands to the next; out of line so the
// scene interface needs only the parts' name.

#include <zarn_3d/app/application/scene.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>

namespace zarn_3d::app {

KeptInterface::KeptInterface() = default;
KeptInterface::KeptInterface(ui::interface::KeptInterface parts) :
    parts(std::make_unique<ui::interface::KeptInterface>(std::move(parts))) {}
KeptInterface::KeptInterface(KeptInterface&&) noexcept = default;
KeptInterface& KeptInterface::operator=(KeptInterface&&) noexcept = default;
KeptInterface::~KeptInterface() = default;

}  // namespace zarn_3d::app
