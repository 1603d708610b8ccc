#include <zarn_client/values/values.hpp>

#include <fmt/format.h>

namespace zarn_client::client {

std::string to_string(const ItemCode& c) { return fmt::format("{}-{:02}", c.group, c.index); }

std::string debug_form(PoseKind k) {
  switch (k) {
    case PoseKind::Sit: return "Sit";
    case PoseKind::Lean: return "Lean";
    case PoseKind::Heal: return "Heal";
  }
  return "Sit";
}

std::string debug_form(const PoseAction& a) {
  switch (a.kind) {
    case PoseAction::Kind::Turn: return "Turn";
    case PoseAction::Kind::Pose: return debug::Tuple("Pose").field(a.pose).finish();
    case PoseAction::Kind::StandAt: return debug::Struct("StandAt").field("x", a.at.x).field("y", a.at.y).finish();
  }
  return "Turn";
}

std::string debug_form(const CastRequest& c) {
  using K = CastRequest::Kind;
  switch (c.kind) {
    case K::Attack: return debug::Struct("Attack").field("target", c.target.value_or(0)).finish();
    case K::AtTarget:
      return debug::Struct("AtTarget").field("target", c.target.value_or(0)).field("skill", c.skill).finish();
    case K::Around: return debug::Struct("Around").field("target", c.target).field("skill", c.skill).finish();
    case K::AtCell:
      return debug::Struct("AtCell").field("skill", c.skill).field("x", c.cell.x).field("y", c.cell.y).finish();
  }
  return "Attack";
}

std::string debug_form(RavenStance s) {
  switch (s) {
    case RavenStance::Rest: return "Rest";
    case RavenStance::Random: return "Random";
    case RavenStance::WithOwner: return "WithOwner";
    case RavenStance::Target: return "Target";
  }
  return "Rest";
}

std::string debug_form(BoxMove m) {
  switch (m) {
    case BoxMove::Put: return "Put";
    case BoxMove::Take: return "Take";
    case BoxMove::Shift: return "Shift";
  }
  return "Put";
}

std::string debug_form(WindowKind k) {
  switch (k) {
    case WindowKind::Shop: return "Shop";
    case WindowKind::Warehouse: return "Warehouse";
    case WindowKind::Chaos: return "Chaos";
    case WindowKind::Trainer: return "Trainer";
    case WindowKind::Quiet: return "Quiet";
    case WindowKind::Trade: return "Trade";
    case WindowKind::GuildMaster: return "GuildMaster";
  }
  return "Shop";
}

std::string debug_form(HarmonyMode m) {
  switch (m) {
    case HarmonyMode::Refine: return "Refine";
    case HarmonyMode::Evolve: return "Evolve";
    case HarmonyMode::Restore: return "Restore";
  }
  return "Refine";
}

std::string debug_form(const CharacterSummary& c) {
  return debug::Struct("CharacterSummary")
      .field("name", c.name)
      .field("level", c.level)
      .field("slot", c.slot)
      .field("class_byte", c.class_byte)
      .finish();
}

std::string debug_form(const SpeakAnswer& a) {
  switch (a.kind) {
    case SpeakAnswer::Kind::Window: return debug::Tuple("Window").field(a.window).finish();
    case SpeakAnswer::Kind::ServerCommand: return debug::Tuple("ServerCommand").field(a.command).finish();
    case SpeakAnswer::Kind::GuildMaster: return "GuildMaster";
  }
  return "GuildMaster";
}

}  // namespace zarn_client::client
