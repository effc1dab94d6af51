#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "base/json/json_writer.hpp"
#include "base/record/yaml_source.hpp"
#include "base/yaml/document_stream.hpp"
#include "spec/card/card_spec.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/verifier/reading.hpp"
#include "spec/verifier/verifier_spec.hpp"
#include "support/card_forms.hpp"
#include "support/oracle.hpp"
#include "support/read_outcome.hpp"
#include "support/single_document.hpp"

namespace velk::spec {
namespace {

using velk::testing::Input;
using velk::testing::kInputs;
using velk::testing::name_of;
using velk::testing::read_as;

// The written forms below are typed by hand, member by member, from the
// layout of each record; none was produced by the writers under test.

// An eval Verifier with every task kind and every optional member: task keys
// in byte order (upper case first), a task whose id differs from its key, a
// condition chain of three with and without combinators, held values in
// their stored member order and number kinds, unsigned 32- and 64-bit
// bounds, and workflow fields of every type with a non-ASCII name last.
constexpr std::string_view kMaximalEvalCard = R"({
  "description": "Grades \"answers\"\nper row — ü",
  "implementation": {
    "kind": "eval",
    "spec": {
      "dataset": {
        "kind": "Data",
        "name": "golden-rows",
        "version": "1.2.0-rc.1",
        "space": "team-a",
        "uid": "0190a3c2-7b1e-7c3d-8e4f-0123456789ab"
      },
      "tasks": {
        "Z_upper": {
          "kind": "assertion",
          "id": "held_id",
          "operator": "is_non_empty",
          "expected": null
        },
        "agent_check": {
          "kind": "agent_assertion",
          "id": "agent_check",
          "workflow_field_path": "$.answer",
          "operator": {
            "kind": "length_greater_than",
            "min": 18446744073709551615
          },
          "expected": null,
          "depends_on": [
            "trace_check"
          ],
          "condition": {
            "path": "$.mode",
            "operator": "equals",
            "expected": "strict"
          }
        },
        "assert_check": {
          "kind": "assertion",
          "id": "assert_check",
          "context_path": "$.context",
          "item_context_path": "$.items[0]",
          "operator": {
            "kind": "in_range",
            "min": 0.0,
            "max": 1.5,
            "inclusive": true
          },
          "expected": {
            "z": 1,
            "a": [
              true,
              -2,
              "x",
              2.0
            ]
          },
          "depends_on": [
            "judge_card",
            "agent_check"
          ],
          "condition": {
            "path": "$.a",
            "operator": "is_not_null",
            "expected": null,
            "combinator": "and",
            "subsequent": {
              "path": "$.b",
              "operator": {
                "kind": "matches_regex",
                "pattern": "^a\\d+$"
              },
              "expected": true,
              "combinator": "or",
              "subsequent": {
                "path": "$.c",
                "operator": {
                  "kind": "is_type",
                  "expected": "null"
                },
                "expected": []
              }
            }
          }
        },
        "judge_card": {
          "kind": "llm_judge",
          "id": "judge_card",
          "judge_ref": {
            "kind": "Agent",
            "name": "grader",
            "version": "2.0.0"
          },
          "context_path": "$.context",
          "expected": "pass",
          "operator": {
            "kind": "divergence_less_than",
            "metric": "wasserstein",
            "threshold": 0.125
          },
          "depends_on": [
            "trace_check"
          ],
          "max_retries": 4294967295,
          "condition": {
            "path": "$.lang",
            "operator": "not_equals",
            "expected": "fr",
            "subsequent": {
              "path": "$.len",
              "operator": "is_positive",
              "expected": 1.0
            }
          }
        },
        "judge_path": {
          "kind": "llm_judge",
          "id": "judge_path",
          "judge_ref": "agents/grader.yaml",
          "expected": 3,
          "operator": "greater_than_or_equals",
          "max_retries": 0
        },
        "judge_sibling": {
          "kind": "llm_judge",
          "id": "judge_sibling",
          "judge_ref": {
            "sibling": {
              "kind": "Agent",
              "name": "grader",
              "version": "2.0.0",
              "space": "team-a"
            }
          },
          "expected": true,
          "operator": "is_truthy",
          "max_retries": 2
        },
        "trace_check": {
          "kind": "trace_assertion",
          "id": "trace_check",
          "span_selector": "$.spans[?(@.name == 'llm')]",
          "operator": {
            "kind": "within_std_dev",
            "sigma": 2.0,
            "mean": 10.5,
            "std_dev": 0.25
          },
          "expected": 12.0,
          "condition": {
            "path": "$.status",
            "operator": "in",
            "expected": [
              "ok",
              "warn"
            ],
            "combinator": "and"
          }
        }
      },
      "workflow": {
        "fields": {
          "Z": "any",
          "a10": "integer",
          "a2": "float",
          "arr": "array",
          "b": "boolean",
          "obj": "object",
          "é": "string"
        }
      },
      "sampling": {
        "kind": "deterministic_by_hash",
        "key_path": "$.id",
        "modulus": 4294967295,
        "bucket": 7
      },
      "pass_gate": {
        "kind": "per_judge_pass_rate",
        "threshold": 0.75
      },
      "context_capture": "hash"
    }
  }
})";

// Task keys, field names and held texts that YAML would read as null, a
// boolean or a number unless quoted.
constexpr std::string_view kYamlWordsEvalCard = R"({
  "implementation": {
    "kind": "eval",
    "spec": {
      "tasks": {
        "True": {
          "kind": "assertion",
          "id": "True",
          "operator": "equals",
          "expected": "yes"
        },
        "null": {
          "kind": "assertion",
          "id": "null",
          "operator": "equals",
          "expected": "1e3"
        },
        "on": {
          "kind": "assertion",
          "id": "on",
          "operator": "equals",
          "expected": "~"
        }
      },
      "workflow": {
        "fields": {
          "": "any",
          "12": "integer",
          "N": "float",
          "off": "boolean"
        }
      }
    }
  }
})";

// An eval Verifier with no task and no optional member.
constexpr std::string_view kEmptyEvalCard = R"({
  "implementation": {
    "kind": "eval",
    "spec": {
      "tasks": {}
    }
  }
})";

// Drift Verifiers, one per profile: a PSI profile with every member, a PSI
// profile without categorical features, an SPC profile, a custom profile.
constexpr std::string_view kPsiDriftCard = R"({
  "description": "Feature drift",
  "implementation": {
    "kind": "drift",
    "spec": {
      "description": "PSI over two features",
      "method": "Psi",
      "signal": {
        "kind": "Distribution",
        "baseline_ref": {
          "kind": "Data",
          "name": "baseline",
          "version": "3.0.0"
        },
        "features": [
          "age",
          "plan"
        ]
      },
      "condition": {
        "kind": "Outside",
        "lower": -0.5,
        "upper": 0.25
      },
      "profile": {
        "kind": "Psi",
        "binning_strategy": {
          "kind": "EqualWidth",
          "n_bins": 4294967295
        },
        "categorical_features": [
          "plan"
        ],
        "threshold": {
          "kind": "ChiSquare",
          "alpha": 0.05
        }
      }
    }
  }
})";

constexpr std::string_view kPsiWithoutFeaturesDriftCard = R"({
  "implementation": {
    "kind": "drift",
    "spec": {
      "method": "Psi",
      "signal": {
        "kind": "Distribution",
        "baseline_ref": {
          "sibling": {
            "kind": "Data",
            "name": "baseline",
            "version": "3.0.0"
          }
        },
        "features": []
      },
      "condition": {
        "kind": "Statistical"
      },
      "profile": {
        "kind": "Psi",
        "binning_strategy": {
          "kind": "Quantile",
          "n_bins": 10
        },
        "threshold": {
          "kind": "Fixed",
          "value": 0.2
        }
      }
    }
  }
})";

constexpr std::string_view kSpcDriftCard = R"({
  "implementation": {
    "kind": "drift",
    "spec": {
      "method": "Spc",
      "signal": {
        "kind": "Metric",
        "name": "latency_p95"
      },
      "condition": {
        "kind": "Above",
        "limit": 250.0
      },
      "profile": {
        "kind": "Spc",
        "sample_size": 4294967295
      }
    }
  }
})";

constexpr std::string_view kCustomDriftCard = R"({
  "implementation": {
    "kind": "drift",
    "spec": {
      "method": "Custom",
      "signal": {
        "kind": "Distribution",
        "baseline_ref": "data/baseline.yaml",
        "features": [
          "score"
        ]
      },
      "condition": {
        "kind": "Below",
        "limit": -1.0
      },
      "profile": {
        "kind": "Custom",
        "metric_name": "true",
        "baseline_value": 0.5,
        "alert_threshold": 0.0
      }
    }
  }
})";

// A drift Verifier with neither description nor profile.
constexpr std::string_view kBareDriftCard = R"({
  "implementation": {
    "kind": "drift",
    "spec": {
      "method": "Psi",
      "signal": {
        "kind": "Metric",
        "name": "m"
      },
      "condition": {
        "kind": "Statistical"
      }
    }
  }
})";

// Task Verifiers: an assertion with both context paths, an LLM judge with
// its context path.
constexpr std::string_view kAssertionTaskCard = R"({
  "description": "One check",
  "implementation": {
    "kind": "task",
    "spec": {
      "kind": "assertion",
      "id": "only",
      "context_path": "$.context",
      "item_context_path": "$.item",
      "operator": {
        "kind": "has_max_length",
        "max": 280
      },
      "expected": {
        "b": "x",
        "a": 1
      }
    }
  }
})";

constexpr std::string_view kJudgeTaskCard = R"({
  "implementation": {
    "kind": "task",
    "spec": {
      "kind": "llm_judge",
      "id": "judge",
      "judge_ref": {
        "kind": "Agent",
        "name": "grader",
        "version": "2.0.0"
      },
      "context_path": "$.context",
      "expected": "pass",
      "operator": "equals",
      "max_retries": 0
    }
  }
})";

constexpr std::string_view kAllCards[] = {
    kMaximalEvalCard, kYamlWordsEvalCard, kEmptyEvalCard, kPsiDriftCard,      kPsiWithoutFeaturesDriftCard,
    kSpcDriftCard,    kCustomDriftCard,   kBareDriftCard, kAssertionTaskCard, kJudgeTaskCard,
};

// The YAML documents of two of the cards above, typed by hand: the same
// members in the same order, texts that would read back as another type in
// single quotes, a text with a line break as a literal block.
constexpr std::string_view kMaximalEvalCardYaml = R"(description: |-
  Grades "answers"
  per row — ü
implementation:
  kind: eval
  spec:
    dataset:
      kind: Data
      name: golden-rows
      version: 1.2.0-rc.1
      space: team-a
      uid: 0190a3c2-7b1e-7c3d-8e4f-0123456789ab
    tasks:
      Z_upper:
        kind: assertion
        id: held_id
        operator: is_non_empty
        expected: null
      agent_check:
        kind: agent_assertion
        id: agent_check
        workflow_field_path: $.answer
        operator:
          kind: length_greater_than
          min: 18446744073709551615
        expected: null
        depends_on:
        - trace_check
        condition:
          path: $.mode
          operator: equals
          expected: strict
      assert_check:
        kind: assertion
        id: assert_check
        context_path: $.context
        item_context_path: $.items[0]
        operator:
          kind: in_range
          min: 0.0
          max: 1.5
          inclusive: true
        expected:
          z: 1
          a:
          - true
          - -2
          - x
          - 2.0
        depends_on:
        - judge_card
        - agent_check
        condition:
          path: $.a
          operator: is_not_null
          expected: null
          combinator: and
          subsequent:
            path: $.b
            operator:
              kind: matches_regex
              pattern: ^a\d+$
            expected: true
            combinator: or
            subsequent:
              path: $.c
              operator:
                kind: is_type
                expected: 'null'
              expected: []
      judge_card:
        kind: llm_judge
        id: judge_card
        judge_ref:
          kind: Agent
          name: grader
          version: 2.0.0
        context_path: $.context
        expected: pass
        operator:
          kind: divergence_less_than
          metric: wasserstein
          threshold: 0.125
        depends_on:
        - trace_check
        max_retries: 4294967295
        condition:
          path: $.lang
          operator: not_equals
          expected: fr
          subsequent:
            path: $.len
            operator: is_positive
            expected: 1.0
      judge_path:
        kind: llm_judge
        id: judge_path
        judge_ref: agents/grader.yaml
        expected: 3
        operator: greater_than_or_equals
        max_retries: 0
      judge_sibling:
        kind: llm_judge
        id: judge_sibling
        judge_ref:
          sibling:
            kind: Agent
            name: grader
            version: 2.0.0
            space: team-a
        expected: true
        operator: is_truthy
        max_retries: 2
      trace_check:
        kind: trace_assertion
        id: trace_check
        span_selector: $.spans[?(@.name == 'llm')]
        operator:
          kind: within_std_dev
          sigma: 2.0
          mean: 10.5
          std_dev: 0.25
        expected: 12.0
        condition:
          path: $.status
          operator: in
          expected:
          - ok
          - warn
          combinator: and
    workflow:
      fields:
        Z: any
        a10: integer
        a2: float
        arr: array
        b: boolean
        obj: object
        é: string
    sampling:
      kind: deterministic_by_hash
      key_path: $.id
      modulus: 4294967295
      bucket: 7
    pass_gate:
      kind: per_judge_pass_rate
      threshold: 0.75
    context_capture: hash
)";

constexpr std::string_view kCustomDriftCardYaml = R"(implementation:
  kind: drift
  spec:
    method: Custom
    signal:
      kind: Distribution
      baseline_ref: data/baseline.yaml
      features:
      - score
    condition:
      kind: Below
      limit: -1.0
    profile:
      kind: Custom
      metric_name: 'true'
      baseline_value: 0.5
      alert_threshold: 0.0
)";

// The value with the members of every object in reverse order, except the
// held values under "expected", whose order is their own.
Json written_forms_reversed(const Json& value) {
  if (value.is_array()) {
    Json out = Json::array();
    for (const Json& item : value) out.push_back(written_forms_reversed(item));
    return out;
  }
  if (!value.is_object()) return value;
  std::vector<std::pair<std::string, const Json*>> members;
  for (auto it = value.begin(); it != value.end(); ++it) members.emplace_back(it.key(), &it.value());
  Json out = Json::object();
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    out[it->first] = it->first == "expected" ? *it->second : written_forms_reversed(*it->second);
  }
  return out;
}

VerifierSpec read_verifier_card(std::string_view text) {
  return read_as<VerifierSpec>(Input::Parsed, text, kSpecValueFlavour);
}

TEST(VerifierWrittenForms, EveryLayoutMatchesTheHandWrittenText) {
  for (const std::string_view golden : kAllCards) {
    SCOPED_TRACE(golden);
    const VerifierSpec spec = read_verifier_card(golden);
    const std::string compact = json::compact_json_text(Json::parse(golden));
    EXPECT_EQ(record::write_indented_text(spec), golden);
    EXPECT_EQ(record::write_text(spec), compact);
    // The value form: same members in the same order, same number kinds.
    EXPECT_EQ(json::compact_json_text(record::write_value(spec)), compact);
    // The writer's order does not follow the order a card was read in.
    EXPECT_EQ(record::read_from_value<VerifierSpec>(written_forms_reversed(Json::parse(golden)), kSpecValueFlavour),
              spec);
  }
}

TEST(VerifierWrittenForms, EveryLayoutReadsBackThroughEveryReader) {
  for (const std::string_view golden : kAllCards) {
    SCOPED_TRACE(golden);
    const VerifierSpec spec = read_verifier_card(golden);
    for (const std::string& text : {record::write_text(spec), record::write_indented_text(spec)}) {
      for (const Input input : kInputs) {
        EXPECT_EQ(read_as<VerifierSpec>(input, text, kSpecValueFlavour), spec) << name_of(input);
      }
    }
    EXPECT_EQ(read_spec_value<VerifierSpec>(record::write_value(spec)), spec);
    EXPECT_EQ(deserialize_card_spec(CardKind::Verifier, record::write_value(spec)).get<VerifierSpec>(), spec);
  }
}

// A card document's spec read from YAML: the node tree as a held value, then
// the Verifier reader.
VerifierSpec read_verifier_card_yaml(std::string_view text) {
  const Json value =
      record::read_from_yaml<Json>(velk::testing::read_single_document(text), record::YamlScalars::AsWritten);
  return read_spec_value<VerifierSpec>(value);
}

TEST(VerifierWrittenForms, YamlDocumentsMatchTheHandWrittenText) {
  const VerifierSpec eval = read_verifier_card(kMaximalEvalCard);
  EXPECT_EQ(record::write_yaml(eval), kMaximalEvalCardYaml);
  EXPECT_EQ(read_verifier_card_yaml(kMaximalEvalCardYaml), eval);
  const VerifierSpec drift = read_verifier_card(kCustomDriftCard);
  EXPECT_EQ(record::write_yaml(drift), kCustomDriftCardYaml);
  EXPECT_EQ(read_verifier_card_yaml(kCustomDriftCardYaml), drift);
  EXPECT_EQ(record::write_yaml(drift.implementation),
            R"(kind: drift
spec:
  method: Custom
  signal:
    kind: Distribution
    baseline_ref: data/baseline.yaml
    features:
    - score
  condition:
    kind: Below
    limit: -1.0
  profile:
    kind: Custom
    metric_name: 'true'
    baseline_value: 0.5
    alert_threshold: 0.0
)");
}

TEST(VerifierWrittenForms, YamlReadsBackHereAndInPyyamlAndRuamel) {
  std::vector<std::string> documents;
  for (const std::string_view golden : kAllCards) {
    SCOPED_TRACE(golden);
    const VerifierSpec spec = read_verifier_card(golden);
    const std::string yaml = record::write_yaml(spec);
    EXPECT_EQ(read_verifier_card_yaml(yaml), spec);
    documents.push_back(Json{{"json", record::write_text(spec)}, {"yaml", yaml}}.dump());
  }
  // Same members in the same order, same values, same types (a bool is not
  // an int, a float not an int), for the YAML and the JSON text.
  const std::vector<std::string> verdicts = velk::testing::run_python(R"(
import json, sys
try:
    import yaml
    from ruamel.yaml import YAML
except ImportError:
    print("missing")
    sys.exit(0)

def typed(value):
    if isinstance(value, dict):
        return ["map", [[key, typed(item)] for key, item in value.items()]]
    if isinstance(value, list):
        return ["seq", [typed(item) for item in value]]
    return [type(value).__name__, value]

ruamel = YAML(typ="safe", pure=True)
for line in open(sys.argv[1], encoding="utf-8"):
    case = json.loads(json.loads(line))
    expected = typed(json.loads(case["json"]))
    by_pyyaml = typed(yaml.safe_load(case["yaml"]))
    by_ruamel = typed(ruamel.load(case["yaml"]))
    print("ok" if by_pyyaml == expected and by_ruamel == expected else
          json.dumps({"pyyaml": by_pyyaml, "ruamel": by_ruamel, "expected": expected}))
)",
                                                                      documents);
  if (verdicts.size() == 1 && verdicts[0] == "missing") {
    GTEST_SKIP() << "the Python packages PyYAML and ruamel.yaml are not installed";
  }
  ASSERT_EQ(verdicts.size(), documents.size());
  for (std::size_t i = 0; i < documents.size(); ++i) EXPECT_EQ(verdicts[i], "ok") << kAllCards[i];
}

TEST(VerifierWrittenForms, CardsThroughTheSharedFormsCheck) {
  std::vector<std::pair<CardKind, CardSpec>> specs;
  for (const std::string_view golden : kAllCards) specs.emplace_back(CardKind::Verifier, read_verifier_card(golden));
  velk::testing::expect_spec_forms(specs);
}

TEST(VerifierWrittenForms, IndentedTextIsPythonsLayout) {
  std::vector<std::string> compact;
  for (const std::string_view golden : kAllCards) compact.push_back(record::write_text(read_verifier_card(golden)));
  const std::vector<std::string> python = velk::testing::run_python(R"(
import json, sys
for line in open(sys.argv[1], encoding="utf-8"):
    value = json.loads(json.loads(line))
    print(json.dumps(json.dumps(value, indent=2, ensure_ascii=False)))
)",
                                                                    compact);
  ASSERT_EQ(python.size(), compact.size());
  for (std::size_t i = 0; i < compact.size(); ++i) {
    EXPECT_EQ(Json::parse(python[i]).get<std::string>(), record::write_indented_text(read_verifier_card(kAllCards[i])));
  }
}

TEST(VerifierWrittenForms, NamedEntriesWriteTheDeclaredForms) {
  const VerifierSpec spec = read_verifier_card(kMaximalEvalCard);
  const Json implementation = Json::parse(kMaximalEvalCard).at("implementation");
  const std::string compact = json::compact_json_text(implementation);
  EXPECT_EQ(json::compact_json_text(record::write_value(spec.implementation)), compact);
  EXPECT_EQ(record::write_text(spec.implementation), compact);

  const auto& eval = std::get<EvalSpec>(spec.implementation);
  const Json& eval_value = implementation.at("spec");
  EXPECT_EQ(json::compact_json_text(record::write_value(eval)), json::compact_json_text(eval_value));
  EXPECT_EQ(record::write_text(eval), json::compact_json_text(eval_value));
  EXPECT_EQ(record::write_indented_text(eval), json::indented_json_text(eval_value));

  const auto& task = std::get<AssertionTask>(eval.tasks.at(TaskId("assert_check")));
  const Json& condition = eval_value.at("tasks").at("assert_check").at("condition");
  EXPECT_EQ(json::compact_json_text(record::write_value(*task.condition)), json::compact_json_text(condition));
  EXPECT_EQ(record::write_text(*task.condition), json::compact_json_text(condition));
  EXPECT_EQ(json::compact_json_text(record::write_value<ComparisonOperator, ComparisonOperatorCodec>(task.op)),
            R"({"kind":"in_range","min":0.0,"max":1.5,"inclusive":true})");
  EXPECT_EQ((record::write_text<ComparisonOperator, ComparisonOperatorCodec>(task.op)),
            R"({"kind":"in_range","min":0.0,"max":1.5,"inclusive":true})");
}

// The failure text of writing `value` with `write`, or "written".
template <typename Write>
std::string written_forms_failure(Write&& write) {
  try {
    write();
    return "written";
  } catch (const std::exception& error) {
    return error.what();
  }
}

TEST(VerifierWrittenForms, InlineJudgeIsTheAgentSpecObjectAndItsFailureEndsTheWrite) {
  const std::string card = R"({"implementation": {"kind": "task", "spec": {"kind": "llm_judge", "id": "j",
      "judge_ref": {"execution_route": {"kind": "native"}, "prompt": {"provider": "openai", "model": "gpt-4o",
          "format": "chat_completion", "body": {"messages": [{"role": "user", "content": "Grade {{answer}}"}]}}},
      "expected": true, "operator": "is_truthy"}}})";
  VerifierSpec spec = read_verifier_card(card);
  auto& judge = std::get<LlmJudgeTask>(std::get<VerifierTask>(spec.implementation));
  auto& agent = std::get<AgentSpec>(judge.judge_ref.form);
  const Json written = record::write_value(spec);
  EXPECT_EQ(json::compact_json_text(written.at("implementation").at("spec").at("judge_ref")),
            record::write_text(agent));
  EXPECT_EQ(read_spec_value<VerifierSpec>(written), spec);

  // A prompt that has no authored form fails the whole card, in every form,
  // with the prompt conversion's own text.
  auto& prompt = std::get<PromptSpec>(agent.prompt.form);
  prompt.authored.reset();
  prompt.request = drune::RawV1{};
  const std::string agent_failure = written_forms_failure([&] { record::write_text(agent); });
  EXPECT_NE(agent_failure.find("this request kind is not a Prompt format"), std::string::npos) << agent_failure;
  EXPECT_EQ(written_forms_failure([&] { record::write_value(spec); }), agent_failure);
  EXPECT_EQ(written_forms_failure([&] { record::write_text(spec); }), agent_failure);
  EXPECT_EQ(written_forms_failure([&] { record::write_indented_text(spec); }), agent_failure);
  EXPECT_EQ(written_forms_failure([&] { record::write_value(spec.implementation); }), agent_failure);
}

TEST(VerifierWrittenForms, APathThatIsNotUtf8FailsTheWholeCard) {
  const std::string bad = "bad\xff.yaml";
  VerifierSpec eval = read_verifier_card(kMaximalEvalCard);
  std::get<EvalSpec>(eval.implementation).dataset = Ref{PathRef{bad}};
  VerifierSpec judge = read_verifier_card(kMaximalEvalCard);
  auto& judge_task = std::get<LlmJudgeTask>(std::get<EvalSpec>(judge.implementation).tasks.at(TaskId("judge_path")));
  judge_task.judge_ref.form = PathRef{bad};
  VerifierSpec drift = read_verifier_card(kCustomDriftCard);
  std::get<DistributionSignal>(std::get<DriftSpec>(drift.implementation).signal).baseline_ref = Ref{PathRef{bad}};
  VerifierSpec task = read_verifier_card(kJudgeTaskCard);
  std::get<LlmJudgeTask>(std::get<VerifierTask>(task.implementation)).judge_ref.form = PathRef{bad};
  for (const VerifierSpec& spec : {eval, judge, drift, task}) {
    EXPECT_EQ(written_forms_failure([&] { record::write_value(spec); }), kPathNotUtf8);
    EXPECT_EQ(written_forms_failure([&] { record::write_text(spec); }), kPathNotUtf8);
    EXPECT_EQ(written_forms_failure([&] { record::write_indented_text(spec); }), kPathNotUtf8);
    EXPECT_EQ(written_forms_failure([&] { record::write_yaml(spec); }), kPathNotUtf8);
    EXPECT_EQ(written_forms_failure([&] { record::write_text(spec.implementation); }), kPathNotUtf8);
  }
}

TEST(VerifierWrittenForms, EveryParameterizedOperatorAndItsParameters) {
  struct OperatorCase {
    ComparisonOperator op;
    std::string written;
  };
  using P = ParameterizedComparisonOperator;
  const std::vector<OperatorCase> cases = {
      {OperatorKind::Equals, R"("equals")"},
      {OperatorKind::ContainsIgnoreCase, R"("contains_ignore_case")"},
      {P{InRangeOperator{{0, 1, false}}}, R"({"kind":"in_range","min":0.0,"max":1.0,"inclusive":false})"},
      {P{NotInRangeOperator{{-1, 2.5, true}}}, R"({"kind":"not_in_range","min":-1.0,"max":2.5,"inclusive":true})"},
      {P{ApproximatelyEqualsOperator{0.01}}, R"({"kind":"approximately_equals","tolerance":0.01})"},
      {P{MatchesRegexOperator{"^\\w+$"}}, R"({"kind":"matches_regex","pattern":"^\\w+$"})"},
      {P{NotMatchesRegexOperator{"x"}}, R"({"kind":"not_matches_regex","pattern":"x"})"},
      {P{HasMinLengthOperator{3}}, R"({"kind":"has_min_length","min":3})"},
      {P{HasMaxLengthOperator{18446744073709551615u}}, R"({"kind":"has_max_length","max":18446744073709551615})"},
      {P{LengthOperator{5}}, R"({"kind":"length","expected":5})"},
      {P{LengthGreaterThanOperator{0}}, R"({"kind":"length_greater_than","min":0})"},
      {P{LengthLessThanOperator{10}}, R"({"kind":"length_less_than","max":10})"},
      {P{IsTypeOperator{JsonValueType::Null}}, R"({"kind":"is_type","expected":"null"})"},
      {P{IsTypeOperator{JsonValueType::Bool}}, R"({"kind":"is_type","expected":"bool"})"},
      {P{IsTypeOperator{JsonValueType::Number}}, R"({"kind":"is_type","expected":"number"})"},
      {P{IsTypeOperator{JsonValueType::String}}, R"({"kind":"is_type","expected":"string"})"},
      {P{IsTypeOperator{JsonValueType::Array}}, R"({"kind":"is_type","expected":"array"})"},
      {P{IsTypeOperator{JsonValueType::Object}}, R"({"kind":"is_type","expected":"object"})"},
      {P{WithinAbsToleranceOperator{0.5}}, R"({"kind":"within_abs_tolerance","tolerance":0.5})"},
      {P{WithinPctToleranceOperator{5}}, R"({"kind":"within_pct_tolerance","pct":5.0})"},
      {P{WithinStdDevOperator{2, 0, 1.5}}, R"({"kind":"within_std_dev","sigma":2.0,"mean":0.0,"std_dev":1.5})"},
      {P{BetweenPercentilesOperator{5, 95}}, R"({"kind":"between_percentiles","lower_pct":5.0,"upper_pct":95.0})"},
      {P{DivergenceLessThanOperator{DivergenceMetric::Kl, 0.1}},
       R"({"kind":"divergence_less_than","metric":"kl","threshold":0.1})"},
      {P{DivergenceLessThanOperator{DivergenceMetric::Js, 0.1}},
       R"({"kind":"divergence_less_than","metric":"js","threshold":0.1})"},
      {P{CosineSimilarityAtLeastOperator{0.9}}, R"({"kind":"cosine_similarity_at_least","threshold":0.9})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ((record::write_text<ComparisonOperator, ComparisonOperatorCodec>(c.op)), c.written);
    EXPECT_EQ(json::compact_json_text(record::write_value<ComparisonOperator, ComparisonOperatorCodec>(c.op)),
              c.written);
    for (const Input input : kInputs) {
      EXPECT_EQ((read_as<ComparisonOperator, ComparisonOperatorCodec>(input, c.written, kSpecValueFlavour)), c.op)
          << name_of(input);
    }
  }
}

TEST(VerifierWrittenForms, SamplingPassGateAndCaptureVariants) {
  const auto written = [](std::string_view members) {
    return record::write_text(read_as<EvalSpec>(
        Input::Parsed, std::string(R"({"tasks": {}, )") + std::string(members) + "}", kSpecValueFlavour));
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"("sampling": {"ratio": 0.25, "kind": "ratio"})", R"({"tasks":{},"sampling":{"kind":"ratio","ratio":0.25}})"},
      {R"("sampling": {"n": 10, "kind": "every_nth"})", R"({"tasks":{},"sampling":{"kind":"every_nth","n":10}})"},
      {R"("pass_gate": {"threshold": 1, "kind": "overall_pass_rate"})",
       R"({"tasks":{},"pass_gate":{"kind":"overall_pass_rate","threshold":1.0}})"},
      {R"("pass_gate": {"kind": "all_pass"})", R"({"tasks":{},"pass_gate":{"kind":"all_pass"}})"},
      {R"("context_capture": "full")", R"({"tasks":{},"context_capture":"full"})"},
      {R"("context_capture": "redact")", R"({"tasks":{},"context_capture":"redact"})"},
      {R"("workflow": {"fields": {}})", R"({"tasks":{},"workflow":{"fields":{}}})"},
  };
  for (const auto& [members, text] : cases) EXPECT_EQ(written(members), text) << members;
}

TEST(VerifierWrittenForms, EmptyDependenciesAndAbsentConditionsAreLeftOut) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"kind": "assertion", "id": "a", "operator": "equals", "expected": 1, "depends_on": [], "condition": null})",
       R"({"kind":"assertion","id":"a","operator":"equals","expected":1})"},
      {R"({"kind": "trace_assertion", "id": "a", "span_selector": "$", "operator": "equals", "expected": 1,
           "depends_on": []})",
       R"({"kind":"trace_assertion","id":"a","span_selector":"$","operator":"equals","expected":1})"},
      {R"({"kind": "agent_assertion", "id": "a", "workflow_field_path": "$", "operator": "equals", "expected": 1,
           "depends_on": []})",
       R"({"kind":"agent_assertion","id":"a","workflow_field_path":"$","operator":"equals","expected":1})"},
      {R"({"kind": "llm_judge", "id": "a", "judge_ref": "j.yaml", "operator": "equals", "expected": 1,
           "depends_on": [], "max_retries": 0})",
       R"({"kind":"llm_judge","id":"a","judge_ref":"j.yaml","expected":1,"operator":"equals","max_retries":0})"},
  };
  for (const auto& [input, text] : cases) {
    EXPECT_EQ(record::write_text(read_as<EvalTask>(Input::Parsed, input, kSpecValueFlavour)), text);
  }
}

TEST(VerifierWrittenForms, PsiThresholdsAndBinnings) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"kind": "Psi", "binning_strategy": {"kind": "Quantile", "n_bins": 5}, "threshold": {"kind": "Normal", "alpha": 0.01}})",
       R"({"kind":"Psi","binning_strategy":{"kind":"Quantile","n_bins":5},"threshold":{"kind":"Normal","alpha":0.01}})"},
      {R"({"kind": "Psi", "binning_strategy": {"kind": "EqualWidth", "n_bins": 5}, "threshold": {"kind": "ChiSquare", "alpha": 1}})",
       R"({"kind":"Psi","binning_strategy":{"kind":"EqualWidth","n_bins":5},"threshold":{"kind":"ChiSquare","alpha":1.0}})"},
  };
  for (const auto& [input, text] : cases) {
    EXPECT_EQ(record::write_text(read_as<DriftProfile>(Input::Parsed, input, kSpecValueFlavour)), text);
  }
}

TEST(VerifierWrittenForms, NonFiniteFloatsKeepTheirMemberAsNull) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(record::write_text(DriftCondition{OutsideCondition{kNan, kInf}}),
            R"({"kind":"Outside","lower":null,"upper":null})");
  EXPECT_EQ(record::write_text(DriftCondition{AboveCondition{-kInf}}), R"({"kind":"Above","limit":null})");
  EXPECT_EQ(record::write_text(DriftProfile{CustomProfile{"m", kNan, kInf}}),
            R"({"kind":"Custom","metric_name":"m","baseline_value":null,"alert_threshold":null})");
  EXPECT_EQ(record::write_text(PsiThreshold{FixedThreshold{kNan}}), R"({"kind":"Fixed","value":null})");
  EXPECT_EQ(record::write_text(EvalSampling{RatioSampling{kNan}}), R"({"kind":"ratio","ratio":null})");
  EXPECT_EQ(record::write_text(EvalPassGate{OverallPassRateGate{kInf}}),
            R"({"kind":"overall_pass_rate","threshold":null})");
  EXPECT_EQ(record::write_yaml(DriftCondition{OutsideCondition{kNan, kInf}}),
            "kind: Outside\nlower: .nan\nupper: .inf\n");
  EXPECT_EQ(record::write_yaml(DriftCondition{BelowCondition{-kInf}}), "kind: Below\nlimit: -.inf\n");
  // An operator's float parameters are finite by construction, so that its
  // written form reads back.
  EXPECT_THROW((WithinStdDevOperator{1, kNan, 2}), VelkError);
}

}  // namespace
}  // namespace velk::spec
