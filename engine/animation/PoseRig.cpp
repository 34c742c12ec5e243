/*
 * Poses a figure of separate parts from the names and times of the clips an Animator plays,
 * without key frames. ApplyPose takes each layer through LayerPose, where a clip name becomes a
 * PoseClip and Evaluate turns that and the normalized time into angles and offsets per part. Layer
 * 0 drives the whole figure and higher layers blend over the upper parts. The result is written on
 * top of rest transforms, which FindParts records at the first OnEnable, before a pose has touched
 * them. A hit also tints the renderers, and a held item follows the active hand, read last because
 * it depends on the arm just posed.
 */
#include "engine/animation/PoseRig.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {

ENGINE_REGISTER(PoseRig, t) {
    t.Field("animator", &PoseRig::_animator);
    t.Field("bodyName", &PoseRig::_bodyName);
    t.Field("torsoName", &PoseRig::_torsoName);
    t.Field("headName", &PoseRig::_headName);
    t.Field("leftArmName", &PoseRig::_leftArmName);
    t.Field("rightArmName", &PoseRig::_rightArmName);
    t.Field("leftLegName", &PoseRig::_leftLegName);
    t.Field("rightLegName", &PoseRig::_rightLegName);
    t.Field("handName", &PoseRig::_handName);
    t.Field("heldName", &PoseRig::_heldName);
    t.Field("amplitude", &PoseRig::_amplitude);
    t.Field("legsTurn", &PoseRig::_legsTurn);
    t.Field("torsoTurn", &PoseRig::_torsoTurn);
    t.Field("hitFlash", &PoseRig::_hitFlash);
}

namespace {
using Part = PoseRig::Part;
using Kind = PoseRig::PoseKind;
using Variant = PoseRig::PoseVariant;
using Hold = PoseRig::HoldStyle;

bool Contains(const std::string& haystack, std::string_view needle) {
    return haystack.find(needle) != std::string::npos;
}

// Searches from the start after each removal, so a word formed by joining the remains goes too.
// The word must not be empty: an empty one is found at 0 for ever.
void Erase(std::string& s, std::string_view word) {
    for (size_t at; (at = s.find(word)) != std::string::npos;)
        s.erase(at, word.size());
}

// Walks depth first, a parent before its children, and keeps every match. The root itself is not
// tested, so a rig named like one of its parts does not become that part.
void FindAllByName(Transform& root, std::string_view name, std::vector<Transform*>& out) {
    for (int i = 0; i < root.ChildCount(); ++i) {
        Transform* child = root.GetChild(i);
        if (child->GetGameObject().GetName() == name) out.push_back(child);
        FindAllByName(*child, name, out);
    }
}

// Strict: a transform is not its own ancestor, and a null one has none.
bool IsAncestor(const Transform* ancestor, const Transform* t) {
    for (const Transform* p = t ? t->GetParent() : nullptr; p; p = p->GetParent())
        if (p == ancestor) return true;
    return false;
}

constexpr float TAU = 2.0f * Math::PI;

// How much a held item keeps the torso's facing: fully while a weapon is held ready.
float AimWeight(const PoseRig::PoseClip& c) {
    // Hits, jumps, dances and deaths give 0 even with a weapon in the name; CarryHeld then lets
    // the item turn with the hand. LayerPose blends the value across a fade.
    return c.hold != Hold::None && (c.kind == Kind::Idle || c.kind == Kind::Run || c.kind == Kind::Shot)
               ? 1.0f
               : 0.0f;
}

// Uses floor rather than truncation, so a clip played backwards still gets a phase in the cycle:
// -0.25 becomes 0.75.
float Frac(float x) {
    return x - std::floor(x);
}
// The clamp lets callers pass times from outside their window: before it the result stays 0, after
// it 1. Inside, 0.25 gives about 0.16 and 0.5 gives 0.5.
float Smooth(float x) {
    x = Math::Clamp01(x);
    return x * x * (3.0f - 2.0f * x);
}

// The arms' (and torso's) stance for holding a weapon; arms hang down at rest, x < 0 raises an arm
// forwards, z < 0 raises the left arm sideways (z > 0 the right one), y turns an arm inwards.
void HoldPose(PoseRig::Pose& p, Hold hold) {
    // These assign whole triples into a pose that starts at zero, so the stance has to come before
    // LowReady, ShotKick and the swings that add to it. Parts not named in a case stay at rest.
    switch (hold) {
        case Hold::None:
            p[Part::LeftArm].euler = {0, 0, -6};
            p[Part::RightArm].euler = {0, 0, 6};
            break;
        case Hold::OneHand:
            p[Part::RightArm].euler = {-88, -6, 0};
            p[Part::LeftArm].euler = {6, 0, -8};
            p[Part::Torso].euler = {0, -8, 0};
            break;
        case Hold::Compact:
            p[Part::RightArm].euler = {-62, -12, 0};
            p[Part::LeftArm].euler = {-55, 28, 0};
            p[Part::Torso].euler = {4, -6, 0};
            break;
        case Hold::Hip:
            p[Part::RightArm].euler = {-40, -10, 0};
            p[Part::LeftArm].euler = {-72, 32, 0};
            p[Part::Torso].euler = {6, -18, 0};
            break;
        case Hold::Shouldered:
            p[Part::RightArm].euler = {-72, -8, 0};
            p[Part::LeftArm].euler = {-84, 30, 0};
            p[Part::Torso].euler = {0, -22, 0};
            p[Part::Head].euler = {6, 14, 0};
            break;
        case Hold::Braced:
            p[Part::RightArm].euler = {-70, -10, 0};
            p[Part::LeftArm].euler = {-78, 22, 0};
            p[Part::Torso].euler = {-6, 0, 0};
            p[Part::Head].euler = {-6, 0, 0};
            break;
    }
}

// Idle and run carry the weapon lower than the aim of a shot (one-handed weapons the most), so
// raising it to fire reads at a glance.
void LowReady(PoseRig::Pose& p, Hold hold, float degrees) {
    // Empty hands have no aim to lower, and their arms already hang.
    if (hold == Hold::None) return;
    float arm = hold == Hold::OneHand ? 1.4f * degrees : degrees;
    // Raising is negative x, so adding lowers. A one-handed idle asks for 18 degrees and gets 25.2
    // on the right arm, taking it from -88 to -62.8.
    p[Part::RightArm].euler.x += arm;
    p[Part::LeftArm].euler.x += degrees;
}

// The weapon's kick at the start of a shot cycle (k falls from 1 to 0).
void ShotKick(PoseRig::Pose& p, Hold hold, float phase) {
    // Squared so the kick comes at once and eases off: 1 at phase 0, 0.25 at 0.5 and 0 at 1. The
    // weapon is back at its aim when the next cycle starts.
    float k = (1.0f - phase) * (1.0f - phase);
    switch (hold) {
        case Hold::None:
            // Assigned, not added: the hanging stance from HoldPose is replaced by both arms
            // thrust forwards, at -95 degrees first and easing to -80.
            p[Part::LeftArm].euler = {-80 - 15 * k, 0, 0};
            p[Part::RightArm].euler = {-80 - 15 * k, 0, 0};
            p[Part::Torso].euler.x -= 12 * k;
            p[Part::Body].offset.z -= 0.04f * k;
            break;
        case Hold::OneHand:
            p[Part::RightArm].euler.x -= 25 * k;
            p[Part::Torso].euler.x -= 4 * k;
            break;
        case Hold::Compact: {
            // A rattle: three short kicks per cycle.
            float k3 = (1.0f - Frac(3.0f * phase));
            // Squared like k, but within each third of the cycle: at phase 0.5, Frac(1.5) is 0.5
            // and the kick is down to a quarter.
            k3 *= k3;
            p[Part::RightArm].euler.x -= 10 * k3;
            p[Part::LeftArm].euler.x -= 10 * k3;
            p[Part::Torso].euler.x -= 3 * k3;
            p[Part::Body].offset.z -= 0.02f * k3;
            break;
        }
        case Hold::Hip:
            p[Part::RightArm].euler.x -= 20 * k;
            p[Part::LeftArm].euler.x -= 20 * k;
            p[Part::Torso].euler.x -= 14 * k;
            p[Part::Body].offset.z -= 0.06f * k;
            break;
        case Hold::Shouldered:
            p[Part::RightArm].euler.x -= 10 * k;
            p[Part::LeftArm].euler.x -= 10 * k;
            p[Part::Torso].euler.x -= 8 * k;
            p[Part::Head].euler.x -= 4 * k;
            p[Part::Body].offset.z -= 0.04f * k;
            break;
        case Hold::Braced:
            p[Part::RightArm].euler.x -= 6 * k;
            p[Part::LeftArm].euler.x -= 6 * k;
            p[Part::Torso].euler.x -= 5 * k;
            break;
    }
}

void Ymca(PoseRig::Pose& p, float phase) {
    // Y, M, C, A: each letter held for most of its quarter, then a quick change to the next.
    struct Letter {
        Vector3 left, right;
        float torsoZ;
    };
    static const Letter LETTERS[4] = {
        {{0, 0, -145}, {0, 0, 145}, 0},      // Y: arms up and apart
        {{-40, 0, -175}, {-40, 0, 175}, 0},  // M: hands over the head
        {{0, 0, -135}, {0, 0, -45}, 12},     // C: both arms to one side, leaning into it
        {{0, 0, -168}, {0, 0, 168}, 0},      // A: arms up, hands together
    };
    float q = phase * 4.0f;
    // The modulo matters at the end of a clip that does not loop: phase 1 gives q = 4, which wraps
    // to the first letter instead of reading past the table.
    int i = int(q) % 4;
    const Letter& from = LETTERS[i];
    const Letter& to = LETTERS[(i + 1) % 4];
    // Negative for the first three quarters of a letter, which Smooth clamps to 0, so the letter
    // is held. At phase 0.21875, q is 0.875 and the arms are halfway from Y to M.
    float t = Smooth((Frac(q) - 0.75f) / 0.25f);
    p[Part::LeftArm].euler = from.left + (to.left - from.left) * t;
    p[Part::RightArm].euler = from.right + (to.right - from.right) * t;
    p[Part::Torso].euler.z = from.torsoZ + (to.torsoZ - from.torsoZ) * t;
    // The absolute value doubles the beat: eight bounces a cycle, two for each letter.
    float bounce = std::fabs(std::sin(TAU * 4.0f * phase));
    p[Part::Body].offset.y = 0.05f * bounce;
    p[Part::LeftLeg].euler.x = -8.0f * bounce;
    p[Part::RightLeg].euler.x = -8.0f * bounce;
    p[Part::Head].euler.x = -10.0f;
}

void ChickenDance(PoseRig::Pose& p, float phase) {
    float s = std::sin(TAU * phase);
    if (phase < 0.5f) {
        // Flap: elbows out and in, four flaps, with a peck of the head and a knee dip on each.
        float flap = std::fabs(std::sin(TAU * 4.0f * phase));
        p[Part::LeftArm].euler = {-15, 0, -(25 + 55 * flap)};
        p[Part::RightArm].euler = {-15, 0, 25 + 55 * flap};
        p[Part::Head].euler.x = 18 * flap;
        p[Part::Head].offset.z = 0.05f * flap;
        p[Part::Torso].euler.x = 12;
        p[Part::Body].offset.y = -0.05f * flap;
    } else {
        // Wiggle down: squat, tail feathers shaking, wings tucked.
        float w = std::sin(TAU * 6.0f * phase);
        p[Part::LeftArm].euler = {45, 0, -80};
        p[Part::RightArm].euler = {45, 0, 80};
        p[Part::Torso].euler = {28, 0, 12 * w};
        p[Part::Body].euler.y = 15 * w;
        p[Part::Body].offset.y = -0.12f;
        p[Part::LeftLeg].euler = {-35, 0, -12};
        p[Part::RightLeg].euler = {-35, 0, 12};
    }
    // A slow roll under both halves. It sets z alone, so the y turn of the wiggle is kept.
    p[Part::Body].euler.z = 3 * s;
}

void Samba(PoseRig::Pose& p, float phase) {
    float s = std::sin(TAU * phase);
    float s2 = std::sin(2.0f * TAU * phase);
    p[Part::Body].offset.x = 0.06f * s;
    p[Part::Body].offset.y = 0.04f * std::fabs(s2);
    p[Part::Body].euler.z = 6 * s;
    // The torso rolls twice as far as the body and the other way, so with the torso under the body
    // the chest leans against the hips: 6 - 12 = -6 degrees at the peak.
    p[Part::Torso].euler = {0, 14 * s2, -12 * s};
    p[Part::LeftArm].euler = {-55 - 35 * s, 10, -30};
    p[Part::RightArm].euler = {-55 + 35 * s, -10, 30};
    // The clamps let one leg lift at a time: the left in the first half of the cycle, the right in
    // the second.
    p[Part::LeftLeg].euler.x = -22 * std::max(0.0f, s);
    p[Part::RightLeg].euler.x = -22 * std::max(0.0f, -s);
    p[Part::Head].euler = {0, -10 * s2, 8 * s};
}
// A creature's run: a heavy, rolling gait with the weight thrown from foot to foot, arms dangling
// forwards and flailing against the legs, the head held up towards its prey.
void Lurch(PoseRig::Pose& p, float phase) {
    float s = std::sin(TAU * phase);
    float c = std::cos(TAU * phase);
    // The absolute value gives two rises a cycle, one for each leg's swing, while the sideways
    // throw below follows the sign of s and changes side.
    p[Part::Body].offset.y = 0.07f * std::fabs(s);
    p[Part::Body].offset.x = 0.03f * s;
    p[Part::Body].euler = {0, 8.0f * s, 9.0f * s};
    p[Part::Torso].euler = {12.0f + 5.0f * std::fabs(c), -6.0f * s, -5.0f * s};
    p[Part::Head].euler = {-12.0f, 5.0f * s, -7.0f * s};
    p[Part::LeftLeg].euler = {40.0f * s, 0, -6.0f};
    p[Part::RightLeg].euler = {-40.0f * s, 0, 6.0f};
    // Each arm swings against the leg on its own side. The cosine term has the same sign for both
    // arms, so they sway sideways together instead of mirroring each other.
    p[Part::LeftArm].euler = {-30.0f - 32.0f * s, 0, -14.0f - 8.0f * c};
    p[Part::RightArm].euler = {-30.0f + 32.0f * s, 0, 14.0f - 8.0f * c};
}

// A creature waiting: shoulders heaving with its breath, a sway, arms swinging loose, a look round.
void Hunched(PoseRig::Pose& p, float phase) {
    float s = std::sin(TAU * phase);
    float s2 = std::sin(2.0f * TAU * phase);
    p[Part::Body].offset.y = 0.02f * s2;
    p[Part::Body].euler.z = 4.0f * s;
    p[Part::Torso].euler = {5.0f * s2, 0, -3.0f * s};
    // The added radian sets the look round out of step with the sway, so the head and body do not
    // turn as one piece.
    p[Part::Head].euler = {-4.0f + 3.0f * s2, 18.0f * std::sin(TAU * phase + 1.0f), 4.0f * s};
    p[Part::LeftArm].euler = {-12.0f + 10.0f * s, 0, -8.0f};
    p[Part::RightArm].euler = {-12.0f - 10.0f * s, 0, 8.0f};
    p[Part::LeftLeg].euler.z = -4.0f;
    p[Part::RightLeg].euler.z = 4.0f;
}

// A blow: knocked back and up at once, the head snapped back and the arms flung out, then a
// recovery over the rest of the clip.
void Flinch(PoseRig::Pose& p, float phase) {
    float rise = Smooth(phase / 0.12f);
    float fall = 1.0f - Smooth((phase - 0.12f) / 0.88f);
    // One factor is at its end value while the other moves: fall is 1 until 0.12 and rise is 1
    // from there. The product therefore climbs to 1 at 0.12, is 0.5 at 0.56 and returns to 0.
    // Since k scales every value below, the blow starts and ends at rest.
    float k = rise * fall;
    p[Part::Body].offset = {0, 0.05f * k, -0.12f * k};
    p[Part::Body].euler.x = -14.0f * k;
    p[Part::Torso].euler.x = -16.0f * k;
    p[Part::Head].euler.x = -24.0f * k;
    p[Part::LeftArm].euler = {-30.0f * k, 0, -55.0f * k};
    p[Part::RightArm].euler = {-30.0f * k, 0, 55.0f * k};
    p[Part::LeftLeg].euler.x = -14.0f * k;
    p[Part::RightLeg].euler.x = 10.0f * k;
}

// Knocked off the feet: a hop backwards rolling onto the back (the first 55 %), a bounce where it
// lands, the limbs up in the air, then the limbs flop down and it lies still.
void Tumble(PoseRig::Pose& p, float t) {
    // Eases the roll, so at t = 0.275 the body is halfway down at -45 degrees, and from 0.55 on it
    // stays at -90.
    float f = Smooth(t / 0.55f);
    float hop = std::sin(Math::PI * Math::Clamp01(t / 0.45f));
    // Half a sine wave between 0.55 and 0.8. It is zero at both limits, so the bounce sets in and
    // stops without a jump.
    float bounce = t > 0.55f && t < 0.8f ? std::sin(Math::PI * (t - 0.55f) / 0.25f) : 0.0f;
    float flop = Smooth((t - 0.7f) / 0.3f);
    p[Part::Body].euler = {-90.0f * f + 10.0f * bounce, 35.0f * f, 18.0f * f};
    p[Part::Body].offset = {0, 0.2f * hop - 0.22f * f + 0.05f * bounce, -0.35f * f};
    p[Part::Torso].euler.x = -10.0f * f;
    p[Part::Head].euler = {-20.0f * f, 0, 15.0f * flop};
    // The limbs rise with the roll, stay up until 0.7 and then drop to 55 %: the left arm goes
    // from -110 to -60.5 degrees. They keep some bend instead of returning to rest.
    float limbs = f * (1.0f - 0.45f * flop);
    p[Part::LeftLeg].euler = {-70.0f * limbs, 0, -15.0f * f};
    p[Part::RightLeg].euler = {-50.0f * limbs, 0, 20.0f * f};
    p[Part::LeftArm].euler = {-110.0f * limbs, 0, -30.0f * f};
    p[Part::RightArm].euler = {-90.0f * limbs, 0, 40.0f * f};
}
}  // namespace

// Reads a clip's hold and kind from words in its name, ignoring case. The hold is settled first,
// then the kind, so "Shotgun_Run" gives Hip and Run. A name with no known word keeps the defaults
// of PoseClip.
PoseRig::PoseClip PoseRig::Classify(std::string_view clipName) {
    std::string n(clipName);
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char can have in names outside ASCII.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    auto any = [&](std::initializer_list<std::string_view> words) {
        return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return Contains(n, w); });
    };
    PoseClip clip;
    // Comes before the weapon words because the first match wins: a name that says there is no
    // weapon must not pick up a hold from another word in it.
    if (any({"noweapon", "no weapon"}))
        clip.hold = Hold::None;
    else if (any({"shotgun"}))
        clip.hold = Hold::Hip;
    else if (any({"crossbow"}))
        clip.hold = Hold::Braced;
    else if (any({"rifle"}))
        clip.hold = Hold::Shouldered;
    else if (any({"uzi", "smg"}))
        clip.hold = Hold::Compact;
    else if (any({"pistol"}))
        clip.hold = Hold::OneHand;
    // "shotgun" would read as a shot.
    Erase(n, "shotgun");

    // The order of these tests is the priority when a name has several words: "Rifle_Run_Shot" is
    // a Shot, and a name with both "dead" and "hit" is Dead. A new word has to be placed with the
    // earlier branches in mind, as it also matches inside longer words.
    if (any({"rejected", "disappoint"})) {
        clip.kind = Kind::Dead;
        clip.variant = Variant::Rejected;
    } else if (any({"dead", "death", "fall", "tumble"})) {
        clip.kind = Kind::Dead;
        if (any({"tumble"})) clip.variant = Variant::Tumble;
    } else if (any({"hit", "flinch"})) {
        clip.kind = Kind::Hit;
    } else if (any({"dance", "ymca", "samba"})) {
        clip.kind = Kind::Dance;
        clip.variant = any({"chicken"}) ? Variant::ChickenDance
                       : any({"ymca"})  ? Variant::YmcaDance
                       : any({"samba"}) ? Variant::SambaDance
                                        : Variant::Plain;
    } else if (any({"shot", "shoot", "fire", "recoil"})) {
        clip.kind = Kind::Shot;
    } else if (any({"jump"})) {
        clip.kind = Kind::Jump;
    } else if (any({"run", "walk", "dash"})) {
        clip.kind = Kind::Run;
        // Reached once "run", "walk" or "dash" has matched, so "walk_backward" is a DashBack,
        // while "backward" alone changes nothing.
        if (any({"dashbwd", "dash back", "dash_back", "backward"}))
            clip.variant = Variant::DashBack;
        else if (any({"lurch"}))
            clip.variant = Variant::Lurch;
    } else if (any({"hunch"})) {
        // Sets the variant and leaves the kind at its default; Evaluate looks for Hunched under
        // Idle.
        clip.variant = Variant::Hunched;
    }
    return clip;
}

// Works from its arguments alone: the pose starts at zero, the kind's case fills it in, and the
// amplitude scales it at the end. Angles are degrees relative to the rest pose.
PoseRig::Pose PoseRig::Evaluate(const PoseClip& clip, float normalizedTime, bool looping, float amplitude) {
    Pose p{};
    // A looping clip wraps, so 2.25 becomes 0.25; any other holds its first or last phase outside
    // 0 to 1.
    float phase = looping ? Frac(normalizedTime) : Math::Clamp01(normalizedTime);
    float s = std::sin(TAU * phase);
    float a = amplitude;
    bool keepBody = false;  // a fall lies down fully whatever the amplitude
    switch (clip.kind) {
        case Kind::Idle:
            if (clip.variant == Variant::Hunched) {
                Hunched(p, phase);
                break;
            }
            HoldPose(p, clip.hold);
            LowReady(p, clip.hold, 18.0f);
            p[Body].offset.y = 0.015f * s;
            p[Torso].euler.x += 2.5f * s;
            p[Head].euler.y += 12.0f * std::sin(TAU * phase + 1.0f);
            p[Head].euler.x += 3.0f * s;
            // Free arms drift out and in with the breath; with a weapon they stay still so that
            // the aim does not spread.
            if (clip.hold == Hold::None) {
                p[LeftArm].euler.z -= 4.0f * s;
                p[RightArm].euler.z += 4.0f * s;
            }
            break;
        case Kind::Run:
            if (clip.variant == Variant::DashBack) {
                // A quick skip backwards: leaning into it, arms swept back, short fast steps.
                float s2 = std::sin(2.0f * TAU * phase);
                p[Body].euler.x = 24.0f;
                p[Body].offset.y = 0.1f * std::fabs(s2);
                p[Body].offset.z = -0.08f;
                p[LeftLeg].euler.x = -20.0f + 35.0f * s2;
                p[RightLeg].euler.x = -20.0f - 35.0f * s2;
                p[LeftArm].euler = {65.0f + 12.0f * s2, 0, -35};
                p[RightArm].euler = {65.0f - 12.0f * s2, 0, 35};
                p[Head].euler.x = -22.0f;
                break;
            }
            if (clip.variant == Variant::Lurch) {
                Lurch(p, phase);
                break;
            }
            HoldPose(p, clip.hold);
            LowReady(p, clip.hold, 28.0f);
            // Two bounces a cycle, one for each leg swinging forwards.
            p[Body].offset.y = 0.06f * std::fabs(s);
            p[Torso].euler.x += 10.0f;
            p[Head].euler.x -= 6.0f;
            p[LeftLeg].euler.x = 35.0f * s;
            p[RightLeg].euler.x = -35.0f * s;
            if (clip.hold == Hold::None) {
                // Replaces x but keeps the sideways splay from HoldPose. The arms swing against
                // the legs.
                p[LeftArm].euler.x = -30.0f * s;
                p[RightArm].euler.x = 30.0f * s;
                p[Torso].euler.y = 6.0f * s;
            } else {
                // Added to the stance, and small, so that the weapon stays up while running.
                p[LeftArm].euler.x -= 5.0f * s;
                p[RightArm].euler.x += 5.0f * s;
            }
            break;
        case Kind::Shot:
            // The stance has to be in place first, because most kicks are subtracted from it.
            HoldPose(p, clip.hold);
            ShotKick(p, clip.hold, phase);
            break;
        case Kind::Hit:
            // Once per play even when authored looping: a blow is not repeated by itself.
            Flinch(p, looping ? std::min(normalizedTime, 1.0f) : phase);
            break;
        case Kind::Jump: {
            // Dangling: legs kicking, arms out and up.
            float s2 = std::sin(2.0f * TAU * phase);
            p[LeftArm].euler.z = -(115.0f + 15.0f * s2);
            p[RightArm].euler.z = 115.0f + 15.0f * s2;
            p[LeftLeg].euler.x = 22.0f * s2;
            p[RightLeg].euler.x = -22.0f * s2;
            p[Body].offset.y = 0.05f * s;
            p[Head].euler.x = 10.0f;
            break;
        }
        case Kind::Dance:
            switch (clip.variant) {
                case Variant::ChickenDance:
                    ChickenDance(p, phase);
                    break;
                case Variant::YmcaDance:
                    Ymca(p, phase);
                    break;
                case Variant::SambaDance:
                    Samba(p, phase);
                    break;
                // Dances without a variant of their own end here with a general turn and wave.
                default: {
                    float s2 = std::sin(2.0f * TAU * phase);
                    p[Body].euler.y = 20.0f * s;
                    p[Body].offset.y = 0.08f * std::fabs(s2);
                    p[LeftArm].euler.z = -(120.0f + 30.0f * s2);
                    p[RightArm].euler.z = 120.0f - 30.0f * s2;
                    p[Head].euler.z = 10.0f * s;
                    break;
                }
            }
            break;
        case Kind::Dead:
            if (clip.variant == Variant::Rejected) {
                // A slump: hunched, head hanging and shaking "no", arms limp, a sigh each cycle.
                float sigh = std::max(0.0f, std::sin(TAU * phase));
                // One and a half shakes in the first half of the cycle. The sine is back at zero
                // at phase 0.5, so the head comes to rest without a jump.
                float shake = phase < 0.5f ? std::sin(TAU * 3.0f * phase) : 0.0f;
                p[Torso].euler.x = 18.0f - 6.0f * sigh;
                p[Head].euler = {24.0f - 6.0f * sigh, 14.0f * shake, 0};
                p[LeftArm].euler = {-10, 0, 5};
                p[RightArm].euler = {-10, 0, -5};
                p[LeftArm].offset.y = -0.03f;
                p[RightArm].offset.y = -0.03f;
                p[Body].offset.y = -0.03f + 0.02f * sigh;
                p[LeftLeg].euler.z = -4.0f;
                p[RightLeg].euler.z = 4.0f;
                break;
            }
            if (clip.variant == Variant::Tumble) {
                // A looping clip's time is capped at 1 instead of wrapped, so the figure stays
                // down rather than falling again each cycle.
                Tumble(p, looping ? std::min(normalizedTime, 1.0f) : phase);
                keepBody = true;
                break;
            }
            {
                // Swept off the feet: falls on the back over the first 40 % of the clip, then lies still.
                float f = Math::Clamp01((looping ? std::min(normalizedTime, 1.0f) : phase) / 0.4f);
                // Fast at first and slowing towards the ground: at 20 % of the clip f is 0.5,
                // eased is 0.75 and the body is at -67.5 degrees.
                float eased = 1.0f - (1.0f - f) * (1.0f - f);
                p[Body].euler.x = -90.0f * eased;
                p[Body].offset.y = -0.25f * eased;
                p[LeftArm].euler.z = -70.0f * eased;
                p[RightArm].euler.z = 70.0f * eased;
                p[LeftLeg].euler.x = -20.0f * eased;
                p[RightLeg].euler.x = -10.0f * eased;
                p[Head].euler.x = -15.0f * eased;
                keepBody = true;
            }
            break;
    }
    // Scales the whole pose, weapon stances included: at 0.5 a one-handed aim of -88 degrees
    // becomes -44. A body lying down keeps its angles, or it would stop halfway, but its offset is
    // scaled.
    if (a != 1.0f)
        for (size_t i = 0; i < PART_COUNT; ++i) {
            if (keepBody && i == Body) {
                p[i].offset *= a;
                continue;
            }
            p[i].euler *= a;
            p[i].offset *= a;
        }
    return p;
}

// Full at the start of a hit and gone at 60 % of the clip: at time 0.3, t is 0.5 and the result
// 0.25. The clamp keeps later cycles of a looping hit at 0, so it flashes once, as Flinch plays
// once.
float PoseRig::FlashOf(const PoseClip& clip, float normalizedTime) {
    if (clip.kind != Kind::Hit) return 0.0f;
    float t = Math::Clamp01(normalizedTime) / 0.6f;
    return t >= 1.0f ? 0.0f : (1.0f - t) * (1.0f - t);
}

// Degrees about the rig's up axis: 0 when the source faces the same way as the rig, 90 when it
// faces the rig's +x. No source means no turn.
float PoseRig::TurnOf(const Transform* source) const {
    if (!source) return 0.0f;
    // The source's forward seen from the rig, flattened onto the rig's ground plane.
    Vector3 f = glm::inverse(GetTransform().GetRotation()) * (source->GetRotation() * Vector3(0, 0, 1));
    // A source looking straight up or down has no heading, and the tiny remainder would give a
    // random angle.
    if (f.x * f.x + f.z * f.z < 1e-8f) return 0.0f;
    return std::atan2(f.x, f.z) * Math::RAD2DEG;
}

// An assigned animator wins; otherwise one is looked up through the hierarchy on each call.
Animator* PoseRig::GetAnimator() const {
    if (Animator* a = _animator.Get()) return a;
    return GetGameObject().GetComponentInParent<Animator>();
}

// Several transforms can share a part's name. The first active one is preferred, then the first
// that still exists; null when there is none.
Transform* PoseRig::GetPart(Part part) const {
    Transform* first = nullptr;
    for (const Bone& b : _bones[size_t(part)])
        if (Transform* t = b.transform.Get()) {
            if (t->GetGameObject().IsActiveInHierarchy()) return t;
            if (!first) first = t;
        }
    return first;
}

void PoseRig::FindParts() {
    // The order has to match the Part enum, because the index into this table is also the index
    // into _bones and the pose.
    const std::string* names[PART_COUNT] = {&_bodyName,     &_torsoName,   &_headName,    &_leftArmName,
                                            &_rightArmName, &_leftLegName, &_rightLegName};
    std::vector<Transform*> found;
    for (size_t i = 0; i < PART_COUNT; ++i) {
        _bones[i].clear();
        // An empty name leaves the part undriven. Without this test it would match objects that
        // have no name.
        if (names[i]->empty()) continue;
        found.clear();
        FindAllByName(GetTransform(), *names[i], found);
        for (Transform* t : found)
            _bones[i].push_back({t, t->GetLocalPosition(), t->GetLocalRotation()});
    }
    _hands.clear();
    _held = nullptr;
    // The first match becomes the held item, and every match for the hand name is kept, since
    // CarryHeld chooses the active one on each call.
    if (!_heldName.empty()) {
        found.clear();
        FindAllByName(GetTransform(), _heldName, found);
        if (!found.empty()) _held = found.front();
        found.clear();
        if (!_handName.empty()) FindAllByName(GetTransform(), _handName, found);
        for (Transform* hand : found) {
            Hand h{hand, nullptr};
            // Links the hand to the right arm above it, which is where CarryHeld stops climbing. A
            // hand outside those arms keeps a null arm.
            for (const Bone& arm : _bones[RightArm])
                if (IsAncestor(arm.transform.Get(), hand)) h.arm = arm.transform;
            _hands.push_back(h);
        }
    }
    _flashed.clear();
    std::vector<MeshRenderer*> renderers;
    GetGameObject().GetComponentsInChildren(renderers, true);
    for (MeshRenderer* r : renderers)
        _flashed.push_back({r, {}});
    // Set even when nothing was found, so later enables do not search again. A second run would
    // also record posed transforms as the rest pose.
    _partsFound = true;
}

// The reference points into the cache, and the next call may grow or clear it. Callers must copy
// the result or finish with it before calling again.
const PoseRig::PoseClip& PoseRig::ClassifyCached(std::string_view clipName) const {
    for (const Classified& c : _classified)
        if (c.clipName == clipName) return c.clip;
    // A rig plays a handful of clips; the bound only keeps a misused one from growing.
    if (_classified.size() >= 32) _classified.clear();
    _classified.push_back({std::string(clipName), Classify(clipName)});
    return _classified.back().clip;
}

void PoseRig::ApplyFlash(float strength) {
    strength *= _hitFlash.a;
    // With no flash wanted and none showing, the renderers are left alone. When _flash is still
    // above zero the call goes on, so that the last step puts the blocks back.
    if (strength <= 0.0f && _flash <= 0.0f) return;
    if (_flash <= 0.0f)
        // Each flash starts from the blocks as they are now: later tints of their own survive it.
        for (Flashed& f : _flashed)
            if (Renderer* r = f.renderer.Get()) r->GetPropertyBlock(f.block);
    _flash = std::max(0.0f, strength);
    for (Flashed& f : _flashed) {
        Renderer* r = f.renderer.Get();
        if (!r) continue;
        // The flash is over: the block captured at its start goes back unchanged.
        if (_flash <= 0.0f) {
            r->SetPropertyBlock(f.block);
            continue;
        }
        Color own;
        if (!f.block.TryGetColor(Material::EmissionColorId(), own))
            own = r->DrawMaterial().GetEmissionColor();
        // The alpha of _hitFlash has already scaled the strength, so it is not used again as a
        // colour.
        Color flash{_hitFlash.r, _hitFlash.g, _hitFlash.b, 1.0f};
        // A copy, so f.block keeps the original: every step blends from the renderer's own colour
        // instead of from the previous step's result, and the restore has something to return to.
        MaterialPropertyBlock block = f.block;
        block.SetColor(Material::EmissionColorId(), Color::Lerp(own, flash, _flash));
        r->SetPropertyBlock(block);
    }
}

void PoseRig::OnEnable() {
    // Once only: after the first enable the parts may hold a pose, which must not be taken for
    // rest.
    if (!_partsFound) FindParts();
    AnimationSystem::Add(*this);
}

void PoseRig::OnDisable() {
    AnimationSystem::Remove(*this);
    // A pooled creature put away mid-blow comes back without the flash.
    ApplyFlash(0.0f);
}

// Evaluates the layer's current clip and, during a transition, fades it into the next. Also hands
// back the clip that counts as playing and the aim weight for CarryHeld.
PoseRig::Pose PoseRig::LayerPose(const Animator& animator, int layer, PoseClip& clip, float& aim) const {
    const AnimatorLayerPose& lp = animator.GetLayerPose(layer);
    clip = ClassifyCached(lp.current.clipName);
    Pose pose = Evaluate(clip, lp.current.normalizedTime, lp.current.looping, _amplitude);
    aim = AimWeight(clip);
    if (lp.inTransition && lp.next.IsValid()) {
        PoseClip nextClip = ClassifyCached(lp.next.clipName);
        Pose next = Evaluate(nextClip, lp.next.normalizedTime, lp.next.looping, _amplitude);
        for (size_t i = 0; i < PART_COUNT; ++i) {
            // Angles blend number by number, not by the shortest turn: from -90 to 30 at a blend
            // of 0.25 gives -60.
            pose[i].euler += (next[i].euler - pose[i].euler) * lp.blend;
            pose[i].offset += (next[i].offset - pose[i].offset) * lp.blend;
        }
        aim += (AimWeight(nextClip) - aim) * lp.blend;
        // The pose fades smoothly, but the reported clip is one or the other and changes at the
        // halfway point.
        if (lp.blend >= 0.5f) clip = nextClip;
    }
    return pose;
}

void PoseRig::ApplyPose() {
    Animator* animator = GetAnimator();
    // Leaves the parts as they are until there is an initialized animator to read.
    if (!animator || !animator->IsInitialized()) return;
    PoseClip clip;
    float aim = 0.0f, upperAim = 0.0f;
    Pose pose = LayerPose(*animator, 0, clip, aim);
    _applied[0] = clip;
    {
        // A blow flashes at once, already while the fade into the hit is under way.
        const AnimatorLayerPose& lp = animator->GetLayerPose(0);
        float flash = FlashOf(ClassifyCached(lp.current.clipName), lp.current.normalizedTime);
        // Takes the stronger of the two and does not scale it by the blend, so a short fade cannot
        // dim the start of the flash.
        if (lp.inTransition && lp.next.IsValid())
            flash = std::max(flash, FlashOf(ClassifyCached(lp.next.clipName), lp.next.normalizedTime));
        ApplyFlash(flash);
    }
    // Each layer blends over the result of those below it, so at full weight a later layer
    // replaces the earlier ones on the upper parts.
    for (int layer = 1; layer < animator->LayerCount(); ++layer) {
        float w = animator->GetLayerWeight(layer);
        Pose upper = LayerPose(*animator, layer, clip, upperAim);
        // Recorded before the weight test, so a layer at weight 0 still reports its clip. Layers
        // from 4 up pose the figure but are not recorded.
        if (layer < 4) _applied[size_t(layer)] = clip;
        if (w <= 0.0f) continue;
        aim += (upperAim - aim) * w;
        // The body and legs stay with layer 0, so a shot on an upper layer can play over a run;
        // its push on the body is dropped.
        for (Part part : {Torso, Head, LeftArm, RightArm}) {
            pose[part].euler += (upper[part].euler - pose[part].euler) * w;
            pose[part].offset += (upper[part].offset - pose[part].offset) * w;
        }
    }
    // The turn sources' headings, as turns of the body (legs and all above) and of the torso on it.
    float legsYaw = TurnOf(_legsTurn.Get());
    // The body's turn already carries the torso, so it is taken off: with sources at 30 and 50
    // degrees the torso adds 20. Without a torso source it just follows the body.
    float torsoYaw = _torsoTurn ? TurnOf(_torsoTurn.Get()) - legsYaw : 0.0f;
    for (size_t i = 0; i < PART_COUNT; ++i)
        for (const Bone& b : _bones[i]) {
            Transform* t = b.transform.Get();
            if (!t || !t->GetGameObject().IsActiveInHierarchy()) continue;
            float yaw = i == Body ? legsYaw : (i == Torso ? torsoYaw : 0.0f);
            Quaternion turn = yaw != 0.0f ? Math::AngleAxis(yaw, {0, 1, 0}) : Quaternion(1, 0, 0, 0);
            t->SetLocalPosition(b.restPosition + pose[i].offset);
            // Built from the rest rotation every time, so nothing accumulates between calls. The
            // turn stands on the left and acts about the parent's up axis; the pose stands on the
            // right and acts in the part's own axes.
            t->SetLocalRotation(turn * b.restRotation * Math::Euler(pose[i].euler));
        }
    // Comes after the loop because it reads the arm rotations just written.
    CarryHeld(aim);
}

void PoseRig::CarryHeld(float aim) {
    Transform* held = _held.Get();
    if (!held) return;
    for (const Hand& h : _hands) {
        Transform* hand = h.hand.Get();
        if (!hand || !hand->GetGameObject().IsActiveInHierarchy()) continue;
        // Moves the item when a different hand has become the active one. Its local position and
        // rotation are set below, so the old ones need not be kept.
        if (held->GetParent() != hand) held->SetParent(hand, false);
        // Aiming undoes the rotations between the arm's parent and the hand, so the item keeps
        // the torso's facing however the arm swings; free poses let it turn with the hand.
        Quaternion chain(1, 0, 0, 0);
        Transform* arm = h.arm.Get();
        // Multiplies the local rotations from the hand upwards, each parent on the left. The loop
        // stops below the arm, whose own rotation is added after it.
        for (Transform* t = hand; t && t != arm; t = t->GetParent())
            chain = t->GetLocalRotation() * chain;
        if (arm) chain = arm->GetLocalRotation() * chain;
        held->SetLocalPosition({0, 0, 0});
        // A fallen hero's weapon lies along the arm, flat on the ground.
        const PoseClip& base = _applied[0];
        // Reads layer 0, which decides how the body lies. Tumble and Rejected are left out, as
        // their arms do not end flat on the ground.
        bool fallen = base.kind == PoseKind::Dead && base.variant == PoseVariant::Plain;
        Quaternion free = fallen ? Math::Euler({90, 0, 0}) : Quaternion(1, 0, 0, 0);
        // With aim 1 the inverse cancels the chain, with 0 the item turns with the hand, and
        // values between occur during fades and partial layer weights.
        held->SetLocalRotation(Math::Slerp(free, glm::inverse(chain), aim));
        // One item, one hand: the first active hand in the order found gets it.
        return;
    }
}

}  // namespace Engine
