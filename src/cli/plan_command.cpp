#include "cli/plan_command.hpp"

#include "cli/command_not_available.hpp"

namespace velk::cli {

std::uint8_t plan_card_workspace(const PlanArgs& /*args*/) { throw command_not_available("plan"); }

}  // namespace velk::cli
