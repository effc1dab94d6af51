#pragma once

#include <array>
#include <string_view>

namespace velk::spec {

// What the record readers of the client name as expected when a JSON value
// of the wrong type stands where one of these records belongs: "struct "
// and a record's name, "struct variant " and an enumeration's variant, or
// "adjacently tagged enum " and an enumeration read as a whole.

// Cards, registration and artifact storage.
inline constexpr std::string_view kExpectPythonCardEnvelope = "struct PythonCardEnvelope";
inline constexpr std::string_view kExpectHeaderPair = "struct HeaderPair";
inline constexpr std::string_view kExpectUploadCompleteResponse = "struct UploadCompleteResponse";
inline constexpr std::string_view kExpectStoredObjectRef = "struct StoredObjectRef";
inline constexpr std::string_view kExpectDownloadInitResponse = "struct DownloadInitResponse";
inline constexpr std::string_view kExpectDownloadPlan = "struct DownloadPlan";
inline constexpr std::string_view kExpectCardRegistrationOutcome = "struct CardRegistrationOutcome";
inline constexpr std::string_view kExpectCardUploadPlan = "struct CardUploadPlan";
inline constexpr std::string_view kExpectCreateCardResponse = "struct CreateCardResponse";
inline constexpr std::string_view kExpectDeleteCardResponse = "struct DeleteCardResponse";
inline constexpr std::string_view kExpectCardSummary = "struct CardSummary";
inline constexpr std::string_view kExpectGetCardResponse = "struct GetCardResponse";
inline constexpr std::string_view kExpectListCardsResponse = "struct ListCardsResponse";
inline constexpr std::string_view kExpectArtifactInventoryResponse = "struct ArtifactInventoryResponse";
inline constexpr std::string_view kExpectStoredArtifactEntry = "struct StoredArtifactEntry";
inline constexpr std::string_view kExpectCardUploadEntry = "struct CardUploadEntry";
inline constexpr std::string_view kExpectUploadPlanEnum = "adjacently tagged enum UploadPlan";
inline constexpr std::string_view kExpectUploadPlanSinglePut = "struct variant UploadPlan::SinglePut";
inline constexpr std::string_view kExpectUploadPlanMultipart = "struct variant UploadPlan::Multipart";
inline constexpr std::string_view kExpectUploadPlanAzureBlockBlob = "struct variant UploadPlan::AzureBlockBlob";
inline constexpr std::string_view kExpectUploadPlanLocalFs = "struct variant UploadPlan::LocalFs";

// Verification results.
inline constexpr std::string_view kExpectFeatureDriftReport = "struct FeatureDriftReport";
inline constexpr std::string_view kExpectEvalReport = "struct EvalReport";
inline constexpr std::string_view kExpectSkippedTask = "struct SkippedTask";
inline constexpr std::string_view kExpectJudgment = "struct Judgment";
inline constexpr std::string_view kExpectDriftReport = "struct DriftReport";
inline constexpr std::string_view kExpectVerifierCountsDrift = "struct variant VerifierCounts::Drift";
inline constexpr std::string_view kExpectVerifierCountsEval = "struct variant VerifierCounts::Eval";
inline constexpr std::string_view kExpectVerificationExecutionDetailTask = "struct variant VerificationExecutionDetail::Task";

// Operator connections.
inline constexpr std::string_view kExpectOperatorConnectionView = "struct OperatorConnectionView";
inline constexpr std::string_view kExpectHttpConnectionAuthBearer = "struct variant HttpConnectionAuth::Bearer";
inline constexpr std::string_view kExpectHttpConnectionAuthHeader = "struct variant HttpConnectionAuth::Header";
inline constexpr std::string_view kExpectHttpConnectionAuthBasic = "struct variant HttpConnectionAuth::Basic";
inline constexpr std::string_view kExpectHttpAuthSchemeHeader = "struct variant HttpAuthScheme::Header";
inline constexpr std::string_view kExpectCreateOperatorConnectionRequestSlack = "struct variant CreateOperatorConnectionRequest::Slack";
inline constexpr std::string_view kExpectCreateOperatorConnectionRequestHttp = "struct variant CreateOperatorConnectionRequest::Http";
inline constexpr std::string_view kExpectCreateOperatorConnectionRequestPagerDuty = "struct variant CreateOperatorConnectionRequest::PagerDuty";
inline constexpr std::string_view kExpectUpdateOperatorConnectionRequestSlack = "struct variant UpdateOperatorConnectionRequest::Slack";
inline constexpr std::string_view kExpectUpdateOperatorConnectionRequestHttp = "struct variant UpdateOperatorConnectionRequest::Http";
inline constexpr std::string_view kExpectUpdateOperatorConnectionRequestPagerDuty = "struct variant UpdateOperatorConnectionRequest::PagerDuty";

// Tenants, principals, credentials and tokens.
inline constexpr std::string_view kExpectProvisionedTenant = "struct ProvisionedTenant";
inline constexpr std::string_view kExpectProvisionedTenantAdmin = "struct ProvisionedTenantAdmin";
inline constexpr std::string_view kExpectCreateTenantResponse = "struct CreateTenantResponse";
inline constexpr std::string_view kExpectTenantListResponse = "struct TenantListResponse";
inline constexpr std::string_view kExpectCreateServicePrincipalResponse = "struct CreateServicePrincipalResponse";
inline constexpr std::string_view kExpectIssuedCredential = "struct IssuedCredential";
inline constexpr std::string_view kExpectCredentialMetadata = "struct CredentialMetadata";
inline constexpr std::string_view kExpectPrincipalSummary = "struct PrincipalSummary";
inline constexpr std::string_view kExpectPrincipalPage = "struct PrincipalPage";
inline constexpr std::string_view kExpectPrincipalQuery = "struct PrincipalQuery";
inline constexpr std::string_view kExpectCreateServicePrincipalRequest = "struct CreateServicePrincipalRequest";
inline constexpr std::string_view kExpectCredentialListResponse = "struct CredentialListResponse";
inline constexpr std::string_view kExpectRoleAssignment = "struct RoleAssignment";
inline constexpr std::string_view kExpectPrincipalRoles = "struct PrincipalRoles";
inline constexpr std::string_view kExpectRoleAssignmentChange = "struct RoleAssignmentChange";
inline constexpr std::string_view kExpectClaimMappingPayload = "struct ClaimMappingPayload";
inline constexpr std::string_view kExpectTrustedIssuerView = "struct TrustedIssuerView";
inline constexpr std::string_view kExpectWorkloadBindingView = "struct WorkloadBindingView";
inline constexpr std::string_view kExpectTokenResponse = "struct TokenResponse";
inline constexpr std::string_view kExpectRevokePrincipalRequest = "struct RevokePrincipalRequest";
inline constexpr std::string_view kExpectIssueKeyResponse = "struct IssueKeyResponse";

// Ingest tables and running queries.
inline constexpr std::string_view kExpectRunningQuerySummary = "struct RunningQuerySummary";
inline constexpr std::string_view kExpectListRunningQueriesResponse = "struct ListRunningQueriesResponse";
inline constexpr std::string_view kExpectCancelRunningQueryResponse = "struct CancelRunningQueryResponse";
inline constexpr std::string_view kExpectGandrelTableEntry = "struct GandrelTableEntry";
inline constexpr std::string_view kExpectGandrelTableDescription = "struct GandrelTableDescription";
inline constexpr std::string_view kExpectRegisterTableResponse = "struct RegisterTableResponse";
inline constexpr std::string_view kExpectRunningQueryProgress = "struct RunningQueryProgress";
inline constexpr std::string_view kExpectSortKeyWire = "struct SortKeyWire";
inline constexpr std::string_view kExpectPhysicalLayoutWire = "struct PhysicalLayoutWire";
inline constexpr std::string_view kExpectDataTypeSpecFixedSizeBinary = "struct variant DataTypeSpec::FixedSizeBinary";
inline constexpr std::string_view kExpectDataTypeSpecTime32 = "struct variant DataTypeSpec::Time32";
inline constexpr std::string_view kExpectDataTypeSpecTime64 = "struct variant DataTypeSpec::Time64";
inline constexpr std::string_view kExpectDataTypeSpecDecimal128 = "struct variant DataTypeSpec::Decimal128";
inline constexpr std::string_view kExpectDataTypeSpecMap = "struct variant DataTypeSpec::Map";
inline constexpr std::string_view kExpectDataTypeSpecTimestamp = "struct variant DataTypeSpec::Timestamp";

// Gateway administration.
inline constexpr std::string_view kExpectModelRef = "struct ModelRef";
inline constexpr std::string_view kExpectProviderCredentialWrite = "struct ProviderCredentialWrite";
inline constexpr std::string_view kExpectProviderCredentialView = "struct ProviderCredentialView";
inline constexpr std::string_view kExpectProviderDeployment = "struct ProviderDeployment";
inline constexpr std::string_view kExpectFallbackRule = "struct FallbackRule";
inline constexpr std::string_view kExpectGatewayFallbackPolicy = "struct GatewayFallbackPolicy";
inline constexpr std::string_view kExpectGatewayGovernancePolicy = "struct GatewayGovernancePolicy";
inline constexpr std::string_view kExpectGatewayCapturePolicyWrite = "struct GatewayCapturePolicyWrite";
inline constexpr std::string_view kExpectGatewayCapturePolicy = "struct GatewayCapturePolicy";
inline constexpr std::string_view kExpectGatewayLimit = "struct GatewayLimit";
inline constexpr std::string_view kExpectGatewayBudget = "struct GatewayBudget";
inline constexpr std::string_view kExpectGatewayPriceRate = "struct GatewayPriceRate";
inline constexpr std::string_view kExpectGatewayModelPricing = "struct GatewayModelPricing";
inline constexpr std::string_view kExpectProviderCredentialWriteSourceEnvironment = "struct variant ProviderCredentialWriteSource::Environment";
inline constexpr std::string_view kExpectProviderCredentialWriteSourceManagedSecret = "struct variant ProviderCredentialWriteSource::ManagedSecret";
inline constexpr std::string_view kExpectProviderCredentialWriteSourceExternalSecret = "struct variant ProviderCredentialWriteSource::ExternalSecret";
inline constexpr std::string_view kExpectProviderCredentialSourceViewEnvironment = "struct variant ProviderCredentialSourceView::Environment";
inline constexpr std::string_view kExpectProviderCredentialSourceViewExternalSecret = "struct variant ProviderCredentialSourceView::ExternalSecret";
inline constexpr std::string_view kExpectProviderAuthBearer = "struct variant ProviderAuth::Bearer";
inline constexpr std::string_view kExpectProviderAuthApiKeyHeader = "struct variant ProviderAuth::ApiKeyHeader";
inline constexpr std::string_view kExpectProviderAdapterVertex = "struct variant ProviderAdapter::Vertex";
inline constexpr std::string_view kExpectProviderAdapterOpenAiCompatible = "struct variant ProviderAdapter::OpenAiCompatible";
inline constexpr std::string_view kExpectFallbackScopeOperation = "struct variant FallbackScope::Operation";
inline constexpr std::string_view kExpectFallbackScopeModel = "struct variant FallbackScope::Model";
inline constexpr std::string_view kExpectGatewayPolicySubjectPrincipal = "struct variant GatewayPolicySubject::Principal";
inline constexpr std::string_view kExpectGatewayPolicySubjectRole = "struct variant GatewayPolicySubject::Role";
inline constexpr std::string_view kExpectGatewayLimitSubjectPrincipal = "struct variant GatewayLimitSubject::Principal";
inline constexpr std::string_view kExpectGatewayPolicyTargetDeployment = "struct variant GatewayPolicyTarget::Deployment";
inline constexpr std::string_view kExpectGatewayPolicyTargetModel = "struct variant GatewayPolicyTarget::Model";

// Others.
inline constexpr std::string_view kExpectRelease = "struct Release";
inline constexpr std::string_view kExpectAsset = "struct Asset";
inline constexpr std::string_view kExpectMediaRef = "struct MediaRef";
// Every text above, in the order above.
inline constexpr std::array kRecordExpectationTexts{
    kExpectPythonCardEnvelope,
    kExpectHeaderPair,
    kExpectUploadCompleteResponse,
    kExpectStoredObjectRef,
    kExpectDownloadInitResponse,
    kExpectDownloadPlan,
    kExpectCardRegistrationOutcome,
    kExpectCardUploadPlan,
    kExpectCreateCardResponse,
    kExpectDeleteCardResponse,
    kExpectCardSummary,
    kExpectGetCardResponse,
    kExpectListCardsResponse,
    kExpectArtifactInventoryResponse,
    kExpectStoredArtifactEntry,
    kExpectCardUploadEntry,
    kExpectUploadPlanEnum,
    kExpectUploadPlanSinglePut,
    kExpectUploadPlanMultipart,
    kExpectUploadPlanAzureBlockBlob,
    kExpectUploadPlanLocalFs,
    kExpectFeatureDriftReport,
    kExpectEvalReport,
    kExpectSkippedTask,
    kExpectJudgment,
    kExpectDriftReport,
    kExpectVerifierCountsDrift,
    kExpectVerifierCountsEval,
    kExpectVerificationExecutionDetailTask,
    kExpectOperatorConnectionView,
    kExpectHttpConnectionAuthBearer,
    kExpectHttpConnectionAuthHeader,
    kExpectHttpConnectionAuthBasic,
    kExpectHttpAuthSchemeHeader,
    kExpectCreateOperatorConnectionRequestSlack,
    kExpectCreateOperatorConnectionRequestHttp,
    kExpectCreateOperatorConnectionRequestPagerDuty,
    kExpectUpdateOperatorConnectionRequestSlack,
    kExpectUpdateOperatorConnectionRequestHttp,
    kExpectUpdateOperatorConnectionRequestPagerDuty,
    kExpectProvisionedTenant,
    kExpectProvisionedTenantAdmin,
    kExpectCreateTenantResponse,
    kExpectTenantListResponse,
    kExpectCreateServicePrincipalResponse,
    kExpectIssuedCredential,
    kExpectCredentialMetadata,
    kExpectPrincipalSummary,
    kExpectPrincipalPage,
    kExpectPrincipalQuery,
    kExpectCreateServicePrincipalRequest,
    kExpectCredentialListResponse,
    kExpectRoleAssignment,
    kExpectPrincipalRoles,
    kExpectRoleAssignmentChange,
    kExpectClaimMappingPayload,
    kExpectTrustedIssuerView,
    kExpectWorkloadBindingView,
    kExpectTokenResponse,
    kExpectRevokePrincipalRequest,
    kExpectIssueKeyResponse,
    kExpectRunningQuerySummary,
    kExpectListRunningQueriesResponse,
    kExpectCancelRunningQueryResponse,
    kExpectGandrelTableEntry,
    kExpectGandrelTableDescription,
    kExpectRegisterTableResponse,
    kExpectRunningQueryProgress,
    kExpectSortKeyWire,
    kExpectPhysicalLayoutWire,
    kExpectDataTypeSpecFixedSizeBinary,
    kExpectDataTypeSpecTime32,
    kExpectDataTypeSpecTime64,
    kExpectDataTypeSpecDecimal128,
    kExpectDataTypeSpecMap,
    kExpectDataTypeSpecTimestamp,
    kExpectModelRef,
    kExpectProviderCredentialWrite,
    kExpectProviderCredentialView,
    kExpectProviderDeployment,
    kExpectFallbackRule,
    kExpectGatewayFallbackPolicy,
    kExpectGatewayGovernancePolicy,
    kExpectGatewayCapturePolicyWrite,
    kExpectGatewayCapturePolicy,
    kExpectGatewayLimit,
    kExpectGatewayBudget,
    kExpectGatewayPriceRate,
    kExpectGatewayModelPricing,
    kExpectProviderCredentialWriteSourceEnvironment,
    kExpectProviderCredentialWriteSourceManagedSecret,
    kExpectProviderCredentialWriteSourceExternalSecret,
    kExpectProviderCredentialSourceViewEnvironment,
    kExpectProviderCredentialSourceViewExternalSecret,
    kExpectProviderAuthBearer,
    kExpectProviderAuthApiKeyHeader,
    kExpectProviderAdapterVertex,
    kExpectProviderAdapterOpenAiCompatible,
    kExpectFallbackScopeOperation,
    kExpectFallbackScopeModel,
    kExpectGatewayPolicySubjectPrincipal,
    kExpectGatewayPolicySubjectRole,
    kExpectGatewayLimitSubjectPrincipal,
    kExpectGatewayPolicyTargetDeployment,
    kExpectGatewayPolicyTargetModel,
    kExpectRelease,
    kExpectAsset,
    kExpectMediaRef,
};

}  // namespace velk::spec
