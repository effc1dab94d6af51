"""Typed code that uses every public class of velk once, written as a user writes it: each class is built, or
received from the call that gives it, and one of its members is read into an annotated variable.

The type checkers read all of it. Only `offline_answer` and `offline_views` run (against the mock provider and
locally built prompts, with no server); the other functions need a platform and are never called.
"""

import pathlib
from typing import TypeVar

from velk import AgentError, SessionError, ToolError, VelkError
from velk.agent import (
    Agent, AgentRun, CallbackContext, Conversation, ConversationTurn, FinishReason, MockProvider, RunConfig,
)
from velk.cards import (
    AgentCard, CardKind, CardList, CardRef, Cards, CardSummary, DataCardRegistry, DataLoadArgs, DataSaveArgs,
    HydrationSummary, ModelCardRegistry, ModelLoadArgs, ModelSaveArgs, PromptCardRegistry, RegistrationOutcome,
    RegistrationReceipt, VersionBump,
)
from velk.client import OperatorConnections, Principals, VelkClient
from velk.data import (
    ArrowInterface, DataCard, DataCardMetadata, DataInterface, DataSchema, DataStats, Dim, FieldSpec,
    HuggingfaceInterface, ImageInterface, JsonlInterface, NumpyInterface, PandasInterface, ParquetInterface,
    PolarsInterface, Split, SqlInterface, TextInterface, TorchInterface,
)
from velk.gandrel import Gandrel, QueryResult, QueryTerminal, TableConfig
from velk.model import (
    CatboostInterface, LightgbmInterface, LightningInterface, ModelCard, ModelCardMetadata, ModelInterface,
    ModelSignature, SampleInput, SklearnInterface, TensorflowInterface, XgboostInterface,
)
from velk.model import HuggingfaceInterface as HuggingfaceModelInterface
from velk.model import TorchInterface as TorchModelInterface
from velk.observe import Judgment, Observe, Run
from velk.otel import VelkSpanProcessor
from velk.prompt import (
    AnthropicCacheControl, AnthropicCitationV1, AnthropicContentBlock, AnthropicDocumentSource,
    AnthropicImageSource, AnthropicMessage, AnthropicMessagesRequest, AnthropicMessagesResponse,
    AnthropicMessagesSettings, AnthropicOutputConfig, AnthropicSettings, AnthropicSystem, AnthropicSystemBlock,
    AnthropicThinkingConfig, AnthropicTool, AnthropicToolResultContent, AnthropicUsage, GeminiRequest,
    GeminiResponse, GeminiSettings, GoogleCandidate, GoogleCodeExecutionResult, GoogleContent,
    GoogleExecutableCode, GoogleFileData, GoogleFunctionCall, GoogleFunctionCallingConfig,
    GoogleFunctionDeclaration, GoogleFunctionResponse, GoogleGenerationConfig, GoogleInlineData, GooglePart,
    GoogleSafetyRating, GoogleSafetySetting, GoogleThinkingConfig, GoogleTool, GoogleToolConfig,
    GoogleUsageMetadata, MediaRef, OpenAIResponsesSettings, OpenAISettings, OpenAiAllowedTools,
    OpenAiAllowedToolsChoice, OpenAiChatAudio, OpenAiChatChoice, OpenAiChatLogprobs, OpenAiChatMessage,
    OpenAiChatRequest, OpenAiChatResponse, OpenAiChatSettings, OpenAiChatToolChoice, OpenAiCompletionTokensDetails,
    OpenAiContentPart, OpenAiCustomChoice, OpenAiCustomTool, OpenAiCustomToolFormat, OpenAiFilePart,
    OpenAiFunction, OpenAiFunctionChoice, OpenAiGrammar, OpenAiImageUrl, OpenAiInputAudio, OpenAiJsonSchema,
    OpenAiMessageAnnotation, OpenAiMessageAudio, OpenAiMessageContent, OpenAiNamedCustomToolChoice,
    OpenAiNamedFunctionToolChoice, OpenAiPredictionContent, OpenAiPredictionContentPart, OpenAiPredictionPayload,
    OpenAiPromptTokensDetails, OpenAiReasoning, OpenAiResponseContentPart, OpenAiResponseFormat,
    OpenAiResponseItem, OpenAiResponsesAllowedToolsChoice, OpenAiResponsesApplyPatchToolChoice,
    OpenAiResponsesCustomToolChoice, OpenAiResponsesFunctionToolChoice, OpenAiResponsesGrammar,
    OpenAiResponsesHostedToolChoice, OpenAiResponsesInputTokensDetails, OpenAiResponsesMcpToolChoice,
    OpenAiResponsesOutputTokensDetails, OpenAiResponsesRequest, OpenAiResponsesResponse, OpenAiResponsesSettings,
    OpenAiResponsesShellToolChoice, OpenAiResponsesText, OpenAiResponsesTool, OpenAiResponsesToolChoice,
    OpenAiResponsesUsage, OpenAiStop, OpenAiStreamOptions, OpenAiTool, OpenAiToolCall, OpenAiToolFunctionCall,
    OpenAiUrlCitation, OpenAiUsage, OpenAiVoice, Prompt, PromptCard, PromptCardMetadata, PromptReference,
    ProviderRequest, ProviderResponse, ResponseFormat,
)
from velk.session import Role, SessionTurn
from velk.state import CardEnvelope, HydratedArtifact, VelkState


# Errors and agents.


Present = TypeVar("Present")


def present(value: Present | None) -> Present:
    """A member the request or response at hand carries: the views give None for one it leaves out."""
    if value is None:
        raise LookupError("the member is absent")
    return value


def error_codes(error: VelkError) -> list[str]:
    codes: list[str] = [error.code]
    if isinstance(error, AgentError):
        agent_title: str = error.title
        codes.append(agent_title)
    if isinstance(error, ToolError):
        tool_status: int = error.status
        codes.append(str(tool_status))
    if isinstance(error, SessionError):
        session_detail: str = error.detail
        codes.append(session_detail)
    return codes


def last_turn_text(context: CallbackContext, response: ProviderResponse) -> None:
    conversation: Conversation = context.conversation
    turns: list[ConversationTurn] = conversation.turns
    content: str | None = turns[-1].content if turns else None
    provider: str = response.provider
    print(provider, content)


def offline_answer(question: str) -> str:
    mock: MockProvider = MockProvider(["It is sunny."])
    config: RunConfig = RunConfig(max_iterations=3)
    agent: Agent = Agent(prompt=Prompt("Be brief.", "mock-model", provider="mock"), name="weather", version="1.0.0",
                         space="team", mock_provider=mock, run_config=config, after_model_callback=last_turn_text)
    run: AgentRun = agent.run(question)
    reason: FinishReason = run.finish_reason
    card: AgentCard = agent.to_card()
    turn: SessionTurn = SessionTurn(role=Role.User, content=question)
    role: str = turn.role
    print(reason, card.name, role, config.max_iterations, mock.remaining)
    answer: str = run.output
    return answer


# Cards and the registry.


def registry_round(client: VelkClient, folder: pathlib.Path, frame: object) -> list[str]:
    cards: Cards = Cards(client)
    kind: CardKind = CardKind.Data
    ref: CardRef = CardRef(kind, "customers", "1.0.0", space="churn")
    listing: CardList = cards.list(kind=kind, limit=10)
    summaries: list[CardSummary] = listing.items
    data_registry: DataCardRegistry = cards.data
    model_registry: ModelCardRegistry = cards.model
    prompt_registry: PromptCardRegistry = cards.prompt
    data_card: DataCard = data_registry.get(ref)
    receipt: RegistrationReceipt = cards.register(data_card, VersionBump.Minor, DataSaveArgs({"format": "parquet"}))
    outcomes: list[RegistrationOutcome] = receipt.outcomes
    model_receipt: RegistrationReceipt = model_registry.register(ModelCard(frame), save_args=ModelSaveArgs({}))
    model_card: ModelCard = model_registry.get(ref, load_args=ModelLoadArgs({}))
    reloaded: DataCard = data_registry.get(ref, load_args=DataLoadArgs({}))
    prompt_card: PromptCard = prompt_registry.get(space="churn", name="summary", version="1.0.0")
    envelope: CardEnvelope = cards.get(ref)
    hydrated: HydrationSummary = cards.hydrate(ref, folder, metadata_only=True)
    card_count: int = hydrated.card_count
    return [summary.name for summary in summaries] + [outcome.status for outcome in outcomes] + [
        model_receipt.outcomes[0].outcome, model_card.task_type, reloaded.name, prompt_card.content_hash,
        str(envelope.kind), str(card_count), str(ref.uid)]


# Data cards.


def data_interfaces(frame: object, table: object, array: object, tensor: object) -> list[str]:
    interfaces: list[DataInterface] = [
        PandasInterface(data=frame), PolarsInterface(data=frame), ArrowInterface(data=table),
        ParquetInterface(data=table), NumpyInterface(data=array), TorchInterface(data=tensor),
        SqlInterface(dialect="postgres"), JsonlInterface(), ImageInterface(), TextInterface(),
        HuggingfaceInterface(dataset_id="imdb"),
    ]
    pandas_compression: str = PandasInterface(data=frame).compression
    polars_source: bool = PolarsInterface(data=frame).has_source
    arrow_format: str = ArrowInterface(data=table).format
    row_group_size: int | None = ParquetInterface(data=table).row_group_size
    shape: list[int] | None = NumpyInterface(data=array).shape
    save_format: str = TorchInterface(data=tensor).save_format
    dialect: str = SqlInterface(dialect="postgres").dialect
    lines_per_file: int | None = JsonlInterface().lines_per_file
    color_mode: str = ImageInterface().color_mode
    encoding: str = TextInterface().encoding
    dataset_id: str = HuggingfaceInterface(dataset_id="imdb").dataset_id
    return [interface.kind for interface in interfaces] + [
        pandas_compression, str(polars_source), arrow_format, str(row_group_size), str(shape), save_format,
        dialect, str(lines_per_file), color_mode, encoding, dataset_id]


def data_card_of(frame: object, folder: pathlib.Path) -> list[str]:
    dim: Dim = Dim.fixed(3)
    field: FieldSpec = FieldSpec("age", "int64")
    schema: DataSchema = DataSchema()
    split: Split = Split.indices([3])
    stats: DataStats = DataStats(1024, "0" * 64, row_count=4)
    card: DataCard = DataCard(frame, space="churn", name="customers", splits={"test": split})
    card.save(folder)
    metadata: DataCardMetadata = card.metadata
    target_columns: list[str] = card.target_columns
    length: int | None = dim.length
    dtype: str = field.dtype
    names: list[str] = schema.column_names()
    return [str(length), dtype, *names, *target_columns, str(stats.row_count), str(metadata.to_dict())]


# Model cards.


def model_interfaces(model: object) -> list[str]:
    interfaces: list[ModelInterface] = [
        SklearnInterface(model=model), XgboostInterface(model=model), LightgbmInterface(model=model),
        CatboostInterface(model=model), TorchModelInterface(model=model), LightningInterface(model=model),
        TensorflowInterface(model=model), HuggingfaceModelInterface(model=model, hf_task="text-classification"),
    ]
    sklearn_version: str = SklearnInterface(model=model).framework_version
    xgboost_subtype: str | None = XgboostInterface(model=model).model_subtype
    lightgbm_model: bool = LightgbmInterface(model=model).has_model
    catboost_version: str = CatboostInterface(model=model).framework_version
    torch_format: str = TorchModelInterface(model=model).save_format
    lightning_model: bool = LightningInterface(model=model).has_model
    tensorflow_format: str = TensorflowInterface(model=model).save_format
    hf_task: str = HuggingfaceModelInterface(model=model, hf_task="text-classification").hf_task
    return [interface.kind for interface in interfaces] + [
        sklearn_version, str(xgboost_subtype), str(lightgbm_model), catboost_version, torch_format,
        str(lightning_model), tensorflow_format, hf_task]


def model_card_of(model: object, features: object, labels: object, folder: pathlib.Path) -> str:
    signature: ModelSignature = ModelSignature.from_data(inputs=features, outputs=labels)
    sample: SampleInput = SampleInput.from_python_object(features)
    metadata: ModelCardMetadata = ModelCardMetadata(task_type="binary_classification", signature=signature,
                                                    sample_input=sample)
    card: ModelCard = ModelCard(model, space="churn", name="churn-model", version="1.0.0", metadata=metadata)
    card.save(folder)
    kind_token: str = sample.kind_token
    task_type: str = card.task_type
    return f"{metadata.interface_kind} {kind_token} {task_type}"


# Prompts and the requests they render.


def prompt_parts(image: pathlib.Path) -> list[str]:
    media: MediaRef = MediaRef.image_path(image)
    response_format: ResponseFormat = ResponseFormat.json_schema("answer", {"type": "object"})
    chat_settings: OpenAISettings = OpenAISettings(temperature=0.2)
    responses_settings: OpenAIResponsesSettings = OpenAIResponsesSettings(max_output_tokens=256)
    anthropic_settings: AnthropicSettings = AnthropicSettings(max_tokens=512)
    gemini_settings: GeminiSettings = GeminiSettings(temperature=0.1)
    prompt: Prompt = Prompt.openai_chat("gpt-4o", messages=["Describe ${picture}."], model_settings=chat_settings)
    prompt.bind_media_mut("picture", media)
    reference: PromptReference = PromptReference.card("summary", "1.0.0", space="churn")
    card: PromptCard = PromptCard(prompt, space="churn", name="describe", version="1.0.0")
    metadata: PromptCardMetadata = card.metadata
    return [media.kind, str(response_format.to_dict()), responses_settings.model_dump_json(),
            anthropic_settings.model_dump_json(), gemini_settings.model_dump_json(), reference.kind,
            str(metadata.to_dict()), *prompt.media_variables]


def chat_request_parts(request: ProviderRequest) -> list[str]:
    chat: OpenAiChatRequest = request.openai()
    settings: OpenAiChatSettings = chat.settings
    stop: OpenAiStop = present(settings.stop)
    audio: OpenAiChatAudio = present(settings.audio)
    voice: OpenAiVoice = audio.voice
    prediction: OpenAiPredictionContent = present(settings.prediction)
    payload: OpenAiPredictionPayload = prediction.content
    predicted: list[OpenAiPredictionContentPart] = payload.as_parts()
    stream_options: OpenAiStreamOptions = present(chat.stream_options)
    response_format: OpenAiResponseFormat = present(chat.response_format)
    json_schema: OpenAiJsonSchema = response_format.as_json_schema()
    tools: list[OpenAiTool] = chat.tools
    function: OpenAiFunction = tools[0].as_function()
    custom_tool: OpenAiCustomTool = tools[1].as_custom_tool()
    tool_format: OpenAiCustomToolFormat = present(custom_tool.format)
    grammar: OpenAiGrammar = tool_format.as_grammar()
    tool_choice: OpenAiChatToolChoice = present(chat.tool_choice)
    return [stop.kind, voice.kind, prediction.kind, predicted[0].as_text(), str(stream_options.include_usage),
            str(json_schema.name), str(function.name), str(grammar.syntax), tool_choice.kind]


def chat_tool_choices(choice: OpenAiChatToolChoice) -> list[str]:
    allowed: OpenAiAllowedToolsChoice = choice.as_allowed()
    allowed_tools: OpenAiAllowedTools = allowed.allowed_tools
    named_function: OpenAiNamedFunctionToolChoice = choice.as_function_choice()
    function_choice: OpenAiFunctionChoice = named_function.function
    named_custom: OpenAiNamedCustomToolChoice = choice.as_custom_choice()
    custom_choice: OpenAiCustomChoice = named_custom.custom
    return [str(allowed_tools.mode), str(function_choice.name), str(custom_choice.name)]


def chat_messages(chat: OpenAiChatRequest) -> list[str]:
    messages: list[OpenAiChatMessage] = chat.messages
    texts: list[str] = []
    for message in messages:
        content: OpenAiMessageContent | None = message.content
        if content is not None and content.kind == "parts":
            parts: list[OpenAiContentPart] = content.as_parts()
            for part in parts:
                if part.kind == "image_url":
                    image: OpenAiImageUrl = part.as_image_url()
                    texts.append(str(image.url))
                elif part.kind == "input_audio":
                    audio: OpenAiInputAudio = part.as_input_audio()
                    texts.append(str(audio.format))
                elif part.kind == "file":
                    file: OpenAiFilePart = part.as_file()
                    texts.append(str(file.file_id))
        calls: list[OpenAiToolCall] | None = message.tool_calls
        for call in calls or []:
            function: OpenAiToolFunctionCall = call.function
            texts.append(str(function.name))
    return texts


def chat_response_parts(response: ProviderResponse) -> list[str]:
    chat: OpenAiChatResponse = response.openai()
    choices: list[OpenAiChatChoice] = chat.choices
    message: OpenAiChatMessage = choices[0].message
    logprobs: OpenAiChatLogprobs | None = choices[0].logprobs
    annotations: list[OpenAiMessageAnnotation] = message.annotations
    citation: OpenAiUrlCitation = annotations[0].url_citation
    audio: OpenAiMessageAudio | None = message.audio
    usage: OpenAiUsage = present(chat.usage)
    prompt_details: OpenAiPromptTokensDetails = present(usage.prompt_tokens_details)
    completion_details: OpenAiCompletionTokensDetails = present(usage.completion_tokens_details)
    return [str(citation.url), str(logprobs is None), str(audio is None), str(usage.total_tokens),
            str(prompt_details.cached_tokens), str(completion_details.reasoning_tokens)]


def anthropic_request_parts(request: ProviderRequest) -> list[str]:
    messages_request: AnthropicMessagesRequest = request.anthropic()
    system: AnthropicSystem = present(messages_request.system)
    blocks: list[AnthropicSystemBlock] = system.as_blocks()
    cache_control: AnthropicCacheControl = present(blocks[0].cache_control)
    settings: AnthropicMessagesSettings = messages_request.settings
    thinking: AnthropicThinkingConfig = present(settings.thinking)
    messages: list[AnthropicMessage] = messages_request.messages
    content: list[AnthropicContentBlock] = messages[0].content
    tools: list[AnthropicTool] = messages_request.tools
    output_config: AnthropicOutputConfig = present(messages_request.output_config)
    return [cache_control.kind, thinking.kind, content[0].as_text(), str(tools[0].name), output_config.format_kind]


def anthropic_sources(image: AnthropicImageSource, document: AnthropicDocumentSource,
                      tool_result: AnthropicToolResultContent, citation: AnthropicCitationV1) -> list[str]:
    return [image.kind, document.kind, tool_result.as_text(), citation.kind]


def anthropic_response_parts(response: ProviderResponse) -> list[str]:
    messages_response: AnthropicMessagesResponse = response.anthropic()
    usage: AnthropicUsage = messages_response.usage
    return [messages_response.response_type, str(usage.output_tokens)]


def gemini_request_parts(request: ProviderRequest) -> list[str]:
    gemini: GeminiRequest = request.gemini()
    contents: list[GoogleContent] = gemini.contents
    parts: list[GooglePart] = contents[0].parts
    inline: GoogleInlineData = parts[1].as_inline_data()
    file: GoogleFileData = parts[2].as_file_data()
    call: GoogleFunctionCall = parts[3].as_function_call()
    answer: GoogleFunctionResponse = parts[4].as_function_response()
    config: GoogleGenerationConfig = gemini.settings
    return [parts[0].as_text(), str(inline.mime_type), str(file.file_uri), str(call.name), str(answer.name),
            str(config.temperature)]


def gemini_settings_parts(code: GoogleExecutableCode, result: GoogleCodeExecutionResult,
                          thinking: GoogleThinkingConfig, safety: GoogleSafetySetting, tool: GoogleTool,
                          declaration: GoogleFunctionDeclaration, tool_config: GoogleToolConfig,
                          calling: GoogleFunctionCallingConfig) -> list[str]:
    return [str(code.language), str(result.outcome), str(thinking.thinking_budget), str(safety.threshold),
            str(tool.function_declarations), str(declaration.name), str(tool_config.function_calling_config),
            str(calling.mode)]


def gemini_response_parts(response: ProviderResponse) -> list[str]:
    gemini: GeminiResponse = response.gemini()
    candidates: list[GoogleCandidate] = gemini.candidates
    ratings: list[GoogleSafetyRating] = candidates[0].safety_ratings
    usage: GoogleUsageMetadata = present(gemini.usage_metadata)
    return [str(candidates[0].finish_reason), str(ratings[0].probability), str(usage.total_token_count)]


def responses_request_parts(request: ProviderRequest) -> list[str]:
    responses: OpenAiResponsesRequest = request.openai_responses()
    items: list[OpenAiResponseItem] = responses.input
    tools: list[OpenAiResponsesTool] = responses.tools
    settings: OpenAiResponsesSettings = responses.settings
    reasoning: OpenAiReasoning = present(settings.reasoning)
    choice: OpenAiResponsesToolChoice = present(responses.tool_choice)
    return [items[0].as_message_role(), tools[0].as_function_name(), str(reasoning.effort), choice.kind]


def responses_tool_choices(choice: OpenAiResponsesToolChoice) -> list[str]:
    allowed: OpenAiResponsesAllowedToolsChoice = choice.as_allowed()
    hosted: OpenAiResponsesHostedToolChoice = choice.as_hosted()
    function: OpenAiResponsesFunctionToolChoice = choice.as_function_choice()
    mcp: OpenAiResponsesMcpToolChoice = choice.as_mcp()
    custom: OpenAiResponsesCustomToolChoice = choice.as_custom_choice()
    apply_patch: OpenAiResponsesApplyPatchToolChoice = choice.as_apply_patch()
    shell: OpenAiResponsesShellToolChoice = choice.as_shell()
    return [allowed.kind, hosted.kind, str(function.name), str(mcp.server_label), str(custom.name),
            apply_patch.kind, shell.kind]


def responses_pieces(text: OpenAiResponsesText, part: OpenAiResponseContentPart,
                     grammar: OpenAiResponsesGrammar) -> list[str]:
    return [str(text.format_kind), part.as_text(), str(grammar.syntax)]


def responses_response_parts(response: ProviderResponse) -> list[str]:
    responses: OpenAiResponsesResponse = response.openai_responses()
    usage: OpenAiResponsesUsage = present(responses.usage)
    input_details: OpenAiResponsesInputTokensDetails = present(usage.input_tokens_details)
    output_details: OpenAiResponsesOutputTokensDetails = present(usage.output_tokens_details)
    return [str(responses.status), str(input_details.cached_tokens), str(output_details.reasoning_tokens)]


def offline_views() -> list[str]:
    request: ProviderRequest = Prompt.openai_chat("gpt-4o", messages=["Summarise ${topic}."]).render(topic="churn")
    chat: OpenAiChatRequest = request.openai()
    response: ProviderResponse = ProviderResponse.text("Churn is low.")
    chat_response: OpenAiChatResponse = response.openai()
    return [*chat_messages(chat), str(chat_response.model), request.provider]


# The platform client, gandrel, hydrated state and runs.


def administration(client: VelkClient) -> list[str]:
    principals: Principals = Principals(client)
    connections: OperatorConnections = OperatorConnections(client)
    delegate: VelkClient = client.on_behalf_of("subject-token")
    principals.revoke_credential("principal-1", "credential-1")
    connections.disable("connection-1")
    return [delegate.server_url, client.access_token()]


def gandrel_query(client: VelkClient) -> list[str]:
    table: TableConfig = TableConfig.describe("telemetry.events", client)
    gandrel: Gandrel = Gandrel(table, client)
    gandrel.insert('{"event": "start"}')
    result: QueryResult = gandrel.sql("SELECT count(*) FROM telemetry.events")
    terminal: QueryTerminal = result.terminal
    return [table.fqn, terminal.outcome, str(terminal.row_count), *terminal.warnings]


def hydrated_run(folder: pathlib.Path) -> list[str]:
    state: VelkState = VelkState.from_path(folder)
    envelope: CardEnvelope = state.card("scorer")
    artifacts: tuple[HydratedArtifact, ...] = state.artifacts("scorer")
    run: Run = state.run("scorer")
    observe: Observe = run.observe
    observe.eval({"answer": "yes"})
    judgment: Judgment = observe.verify("quality", {"answer": "yes"})
    processor: VelkSpanProcessor = VelkSpanProcessor()
    flushed: bool = processor.force_flush()
    return [str(envelope.card_ref), *[artifact.sha256 for artifact in artifacts], run.run_id, judgment.verdict,
            str(flushed)]
