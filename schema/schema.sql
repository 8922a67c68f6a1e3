-- PlantDesk installation schema: one text for PostgreSQL and SQLite.
--
-- Column types are the ones both engines accept:
--   integer                ids, counts, codes of kinds
--   smallint               flags (0/1, so that abs(col)=1 holds)
--   varchar(n)             texts with a size; where the program gives none, 50 for names and
--                          codes, 250 for remarks and file paths
--   text                   memos
--   numeric(18,4)          quantities (stock, bill lines, work hours)
--   numeric(18,8)          unit prices
--   numeric(18,2)          money amounts (line amounts, costs, values, losses)
--   double precision       plain floating numbers that are neither (user numbers, running hours)
--   date, timestamp(0)     days and date-times (text "yyyy-MM-dd[ HH:mm:ss]" on SQLite)
-- The installer swaps the few that differ:
--   blob    bytea on PostgreSQL, blob on SQLite
--   autoid  an id the database numbers itself (identity on PostgreSQL, rowid on SQLite)
-- Identifiers stay unquoted: PostgreSQL folds them to lower case, and the program looks every
-- column up without regard to case.
--
-- Every statement ends with ';' at the end of its line; function bodies go between $$ quotes.
-- Objects that version 3.4 introduced carry the marker "-- @since 3.4": a whole statement when
-- the marker stands on the line before it, a single column when it ends the column's line. The
-- earlier layout, which the fixed upgrade starts from, is built without them.
-- Objects marked "-- @ensured" on the line before are also added to an existing database when the
-- program opens it: the id marks, and the unique bill numbers (later duplicates that a database
-- already holds get the suffixes "-2", "-3", ... first).
--
-- Each module has its section below: its tables, then their indexes, then the seed rows a fresh
-- installation needs. Indexes are named ix_<table>_<what>; those with a "where" hold only the
-- rows that the reminders and the audit queues look for (unaudited bills, open runs, the rows of
-- one repair source), so they stay small however long the history grows.


-- Operators, rights and data restrictions ------------------------------------------------------

create table operator (
    LoginId varchar(30) not null primary key,
    Password varchar(128),
    Name varchar(30),
    Contact varchar(100),
    Note varchar(200),
    Menus text,
    Rights text
);

-- The built-in system operator. Its password is empty: stored, like every password, as an
-- Argon2id hash (that of the empty text, made with the program's limits: 64 MiB, two passes);
-- "sa" holds every right without a rights list.
insert into operator (LoginId, Password, Name, Contact, Note, Menus, Rights)
values ('sa', '$argon2id$v=19$m=65536,t=2,p=1$fDqwaN2637mJcV25V1rBHg$Ghr9dTppDA1ysUcfpM9vilubWIPbS4ob6VCJnhg4tgo',
        '系统管理员', '', '', '', '');

-- One row per restricted operator; the code-range columns are kept but not used.
create table coderight (
    LoginId varchar(30) not null primary key,
    IsFree smallint,
    Prefix varchar(50),
    Postfix varchar(50),
    BeginInt integer,
    EndInt integer,
    Digit integer,
    DeptSql text,
    ValueVisible smallint,
    PartnoVisible smallint,
    FactoryVisible smallint,
    DayEdit smallint,
    ChangeHint smallint,
    Notes varchar(200)
);

create table deptrights (
    Id integer not null primary key,
    OperatorId varchar(30),
    DeptId integer
);

create index ix_deptrights_operator on deptrights (OperatorId);


-- Settings: numbered values, options and pick lists, the company ---------------------------------

create table keyvalue (
    KeyId integer not null primary key,
    Vint integer,
    Vstr text,
    Vfloat double precision,
    Vbool smallint
);

-- 0 feedback form on exit: off; 1 tip of the day after login: on; 129 first window: desktop.
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (0, 0, '', 0, 0);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (1, 0, '', 0, 1);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (129, 0, '', 0, 0);

-- The largest id handed out per table (lower-case name): ids are never given twice, also after
-- the newest row was deleted.
-- @ensured
create table idmarks (
    TabName varchar(64) not null primary key,
    LastId integer not null
);

-- Field labels by number; 900-902 are the shift pick lists.
create table options (
    Key integer not null primary key,
    Label varchar(50),
    List text
);

-- The renamable labels with their default texts (Label holds the generic name the label editor
-- shows beside the text). Only the numbers the program reads are stored; it looks labels up by
-- number, so the gaps between them shift nothing.
insert into options (Key, Label, List) values (25, '字符型1', '字符型1');
insert into options (Key, Label, List) values (26, '字符型2', '字符型2');
insert into options (Key, Label, List) values (27, '字符型3', '字符型3');
insert into options (Key, Label, List) values (28, '字符型4', '字符型4');
insert into options (Key, Label, List) values (29, '字符型5', '字符型5');
insert into options (Key, Label, List) values (30, '字符型6', '字符型6');
insert into options (Key, Label, List) values (31, '数字型1', '数字型1');
insert into options (Key, Label, List) values (32, '数字型2', '数字型2');
insert into options (Key, Label, List) values (33, '数字型3', '数字型3');
insert into options (Key, Label, List) values (34, '数字型4', '数字型4');
insert into options (Key, Label, List) values (35, '数字型5', '数字型5');
insert into options (Key, Label, List) values (36, '数字型6', '数字型6');
insert into options (Key, Label, List) values (37, '数字型7', '数字型7');
insert into options (Key, Label, List) values (38, '数字型8', '数字型8');
insert into options (Key, Label, List) values (39, '数字型9', '数字型9');
insert into options (Key, Label, List) values (43, '字符型1', '字符型1');
insert into options (Key, Label, List) values (44, '字符型2', '字符型2');
insert into options (Key, Label, List) values (45, '字符型3', '字符型3');
insert into options (Key, Label, List) values (47, '数字型1', '数字型1');
insert into options (Key, Label, List) values (48, '数字型2', '数字型2');
insert into options (Key, Label, List) values (49, '数字型3', '数字型3');
insert into options (Key, Label, List) values (55, '字符型5', '品牌');
insert into options (Key, Label, List) values (56, '字符型6', '单位');
insert into options (Key, Label, List) values (57, '字符型7', '字符型7');
insert into options (Key, Label, List) values (58, '字符型8', '字符型8');
insert into options (Key, Label, List) values (59, '数字型1', '数字型1');
insert into options (Key, Label, List) values (60, '数字型2', '数字型2');
insert into options (Key, Label, List) values (61, '数字型3', '数字型3');
insert into options (Key, Label, List) values (62, '数字型4', '数字型4');
insert into options (Key, Label, List) values (63, '数字型5', '数字型5');
insert into options (Key, Label, List) values (65, '字符型7', '字符型7');
insert into options (Key, Label, List) values (66, '检查项目', '点检项目');
insert into options (Key, Label, List) values (67, '检查标准', '点检标准');
insert into options (Key, Label, List) values (68, '检查工具', '检查工具');
-- The shift pick lists of the team inspection, empty until the shift dialog fills them.
insert into options (Key, Label, List) values (900, ' ', '');
insert into options (Key, Label, List) values (901, ' ', '');
insert into options (Key, Label, List) values (902, ' ', '');

create table Company (
    Id integer not null primary key,
    CompanyName varchar(100),
    Manager varchar(30),
    Tel varchar(30),
    Fax varchar(30),
    Address varchar(100),
    Zip varchar(10),
    Profile text,
    Updated smallint
);

-- The one company record, empty until the company dialog fills it in.
insert into Company (Id, CompanyName, Manager, Tel, Fax, Address, Zip, Profile, Updated)
values (1, '', '', '', '', '', '', '', 0);


-- User-defined fields and layouts of the equipment register --------------------------------------

create table fields (
    Id integer not null primary key,
    TabId integer,
    FldName varchar(30),
    FldType integer,
    FldLabel varchar(50),
    FldIndex integer,
    FldNote text,
    IsSystem smallint,
    IsPhysic smallint,
    IsVisible smallint,
    PickId integer
);

create index ix_fields_tab on fields (TabId, FldIndex);

-- The system fields of the equipment binding (table 1, equipmentsx): the style is stored, its
-- name and box are carried on layouts only.
insert into fields (Id, TabId, FldName, FldType, FldLabel, FldIndex, FldNote, IsSystem, IsPhysic, IsVisible, PickId)
values (1, 1, 'StyleId', 5, 'StyleId', 1, '', 1, 1, 0, null);
insert into fields (Id, TabId, FldName, FldType, FldLabel, FldIndex, FldNote, IsSystem, IsPhysic, IsVisible, PickId)
values (2, 1, 'StyleName', 1, 'StyleName', 2, '', 1, 0, 0, null);
insert into fields (Id, TabId, FldName, FldType, FldLabel, FldIndex, FldNote, IsSystem, IsPhysic, IsVisible, PickId)
values (3, 1, 'BoxId', 5, 'BoxId', 3, '', 1, 0, 0, null);

-- Layout boxes: ids above 100 belong to catalog nodes, the others to styles.
create table editbox (
    Id integer not null primary key
);

create table boxfields (
    Id integer not null primary key,
    BoxId integer,
    FldId integer,
    PosTop integer,
    PosLeft integer,
    LabelTop integer,
    LabelLeft integer
);

create index ix_boxfields_box on boxfields (BoxId);

create table pickitems (
    Id integer not null primary key,
    Label varchar(50),
    Items text
);

create table equistyles (
    Id integer not null primary key,
    Name varchar(50),
    BoxId integer
);

-- The extension row of an equipment; every user field adds a column fld<Id> to it.
create table equipmentsx (
    AssetId integer not null primary key,
    StyleId integer
);

create index ix_equipmentsx_style on equipmentsx (StyleId);


-- Classification and reference sets --------------------------------------------------------------

create table equicatas (
    Id integer not null primary key,
    Code varchar(100),
    Name varchar(50),
    Note varchar(250),
    SlfId integer,
    PrtId integer,
    BoxId integer
);

create table department (
    Id integer not null primary key,
    Code varchar(50),
    Name varchar(50),
    Linkman varchar(50),
    LinkTel varchar(50),
    Address varchar(50),
    Note text,
    SlfId integer,
    PrtId integer
);

create table equikinds (
    Id integer not null primary key,
    KindName varchar(50),
    KindNote varchar(50)
);

create table equistatus (
    Id integer not null primary key,
    Name varchar(50),
    IsGood smallint,
    ForceColor varchar(50)
);

-- Numbering rules.
create table codes (
    Id integer not null primary key,
    Kind varchar(50),
    Label varchar(50),
    Code varchar(50),
    MaxId integer,
    Digit integer
);


-- Equipment register ----------------------------------------------------------------------------

create table equipments (
    Id integer not null primary key,
    CataId integer,
    Code varchar(30),
    EqiName varchar(50),
    PartNo varchar(50),
    MainCode varchar(50),
    Manufactory varchar(50),
    AbcKind varchar(30),
    DurableYears integer,
    BuyDate timestamp(0),
    ChkAcpt varchar(20),
    StatusId integer,
    UseDeptId integer,
    Fixplace varchar(50),
    FactoryDate timestamp(0),
    FactoryCode varchar(50),
    UseDate timestamp(0),
    FundSource varchar(50),
    Functionary varchar(20),
    OriginalValue numeric(18,2),
    Remark text,
    Kinds text,
    FinanceType varchar(20),
    DepreciationYears varchar(20),
    Addman varchar(30),
    AddTime timestamp(0)
);

create index ix_equipments_code on equipments (Code);
create index ix_equipments_cata on equipments (CataId);
create index ix_equipments_dept on equipments (UseDeptId);
create index ix_equipments_status on equipments (StatusId);

-- Operation and change history, written by other tools; the register reads and deletes them.
create table logs (
    Id integer not null primary key,
    Actname varchar(50),
    Details text,
    Results varchar(20),
    Handman varchar(30),
    Logtime timestamp(0),
    ComputName varchar(50),
    ComputIp varchar(20)
);

create index ix_logs_time on logs (Logtime);

create table equiplogs (
    Id integer not null primary key,
    EquipId integer,
    Updateman varchar(30),
    UpdateTime timestamp(0),
    ComputName varchar(50),
    ComputIp varchar(20)
);

create index ix_equiplogs_equip on equiplogs (EquipId);

-- The changed fields of one change; a field may be logged twice within one change, so the lines
-- have no key of their own.
create table equiplogsdl (
    LogId integer not null,
    FldName varchar(30),
    FldLabel varchar(50),
    OldValue text,
    NewValue text
);

create index ix_equiplogsdl_log on equiplogsdl (LogId);


-- Equipment attachments -------------------------------------------------------------------------

create table eqimages (
    Id integer not null primary key,
    EqiId integer,
    Ext varchar(10),
    Subject varchar(30),
    Photo blob
);

create index ix_eqimages_eqi on eqimages (EqiId);

create table eqifile (
    Id integer not null primary key,
    EqiId integer,
    GetDate timestamp(0),
    Subject varchar(50),
    FileName varchar(250),
    FileData blob,
    Handman varchar(20),
    Remarks varchar(250)
);

create index ix_eqifile_eqi on eqifile (EqiId);

create table accessories (
    Id integer not null primary key,
    EqiId integer,
    ProductName varchar(50),
    PartNo varchar(50),
    Madein varchar(50),
    Unit varchar(20),
    ClassA varchar(30),
    S1 varchar(50),
    S2 varchar(50),
    S3 varchar(50),
    F1 double precision,
    F2 double precision,
    F3 double precision,
    Remark varchar(50)
);

create index ix_accessories_eqi on accessories (EqiId);

create table eqievents (
    Id integer not null primary key,
    EqiId integer,
    EvnDate timestamp(0),
    Details text
);

create index ix_eqievents_eqi on eqievents (EqiId);

create table equiparts (
    dlId integer not null primary key,
    AssetId integer,
    PartId integer,
    Qty numeric(18,4),
    dlNote varchar(250)
);

create index ix_equiparts_asset on equiparts (AssetId);
create index ix_equiparts_part on equiparts (PartId);


-- Transfers, state changes, discards and rentals -------------------------------------------------

create table moves (
    Id integer not null primary key,
    AssetId integer,
    MoveDate date,
    MoveReason text,
    UseDeptId1 integer,
    UseDeptId2 integer,
    Fixplace1 varchar(50),
    Fixplace2 varchar(50),
    Functionary1 varchar(50),
    Functionary2 varchar(50),
    Handman varchar(50),
    Billman varchar(50),
    BillTime timestamp(0),
    Checkman varchar(50),
    CheckTime timestamp(0),
    Remarks varchar(250)
);

create index ix_moves_asset on moves (AssetId);
create index ix_moves_date on moves (MoveDate);
create index ix_moves_unaudited on moves (AssetId) where CheckTime is null;

create table states (
    Id integer not null primary key,
    AssetId integer,
    ChgDate date,
    StateId1 integer,
    StateId2 integer,
    Remarks text,
    Billman varchar(50),
    BillTime timestamp(0),
    Checkman varchar(50),
    CheckTime timestamp(0)
);

create index ix_states_asset on states (AssetId);
create index ix_states_date on states (ChgDate);
create index ix_states_unaudited on states (AssetId) where CheckTime is null;

create table discards (
    Id integer not null primary key,
    AssetId integer,
    DisDate date,
    DisKind varchar(50),
    DisCost numeric(18,2),
    DisReason varchar(50),
    Handman varchar(50),
    Remarks text,
    Billman varchar(50),
    BillTime timestamp(0),
    Checkman varchar(50),
    CheckTime timestamp(0)
);

create index ix_discards_asset on discards (AssetId);
create index ix_discards_date on discards (DisDate);
create index ix_discards_unaudited on discards (AssetId) where CheckTime is null;

create table rents (
    Id integer not null primary key,
    AssetId integer,
    RentDate date,
    Lessee varchar(50),
    Linkman varchar(30),
    Linktel varchar(50),
    BeginDate date,
    EndDate date,
    ContractCode varchar(30),
    DayPrice numeric(18,2),
    TotalFund numeric(18,2),
    Handman varchar(30),
    Contents text,
    Notes varchar(150),
    ReturnDate date
);

create index ix_rents_asset on rents (AssetId);
create index ix_rents_out on rents (EndDate) where ReturnDate is null;


-- Accidents and running records ------------------------------------------------------------------

create table accidents (
    Id integer not null primary key,
    Code varchar(20),
    AssetId integer,
    AccDate date,
    AccDeptId integer,
    AccFixplace varchar(50),
    AccFunctionary varchar(50),
    AccStatus varchar(50),
    Reportman varchar(50),
    AccClass varchar(50),
    AccProp varchar(50),
    AccMoney numeric(18,2),
    AccBrief text,
    Invests text,
    Summery text
);

create index ix_accidents_asset on accidents (AssetId);
create index ix_accidents_date on accidents (AccDate);
-- @ensured
create unique index ix_accidents_code on accidents (Code);

create table runs (
    Id integer not null primary key,
    AssetId integer,
    Oning integer,
    OnTime timestamp(0),
    OnMan varchar(30),
    OnNote varchar(250),
    OnBillman varchar(30),
    OnBillTime timestamp(0),
    OffTime timestamp(0),
    OffMan varchar(30),
    OffNote varchar(250),
    OffBillman varchar(30),
    OffBillTime timestamp(0),
    RunTimes double precision
);

create index ix_runs_asset on runs (AssetId, Id);
-- Only open runs carry Oning, so this index holds the running equipment alone; being unique, it
-- keeps an equipment from being switched on twice by two workstations at once.
create unique index ix_runs_oning on runs (Oning) where Oning is not null;


-- Spare parts: catalog, master and stock summary ------------------------------------------------

create table partscata (
    Id integer not null primary key,
    Code varchar(100),
    Name varchar(50),
    Note varchar(250),
    SlfId integer,
    PrtId integer
);

create table parts (
    Id integer not null primary key,
    CataId integer,
    Status varchar(20),
    Code varchar(50),
    Name varchar(50),
    Partno varchar(50),
    Manufactory varchar(50),
    Brand varchar(50),
    Unitx varchar(50),
    S7 varchar(50),
    S8 varchar(50),
    LifeMonth double precision,
    F1 double precision,
    F2 double precision,
    F3 double precision,
    F4 double precision,
    F5 double precision,
    Remarks text,
    MinQty numeric(18,4)
);

create index ix_parts_cata on parts (CataId);
create index ix_parts_code on parts (Code);

create table partstock (
    PartId integer not null primary key,
    StockQty numeric(18,4),
    StockPrice numeric(18,8),
    StockFund numeric(18,2),
    BuyingQty numeric(18,4),
    FixedQty numeric(18,4),
    UsedQty numeric(18,4)
);

create table partfiles (
    Id integer not null primary key,
    PartId integer,
    AddTime timestamp(0),
    FileName varchar(250),
    FileData blob,
    Billman varchar(30),
    Remarks varchar(250)
);

create index ix_partfiles_part on partfiles (PartId);


-- Spare parts: the four kinds of stock bill ------------------------------------------------------

create table partapp (
    Id integer not null primary key,
    Code varchar(30),
    Appdate date,
    Appcode varchar(50),
    Handman varchar(50),
    Billman varchar(30),
    BillTime timestamp(0),
    Checkman varchar(30),
    CheckTime timestamp(0),
    Notes text
);

create index ix_partapp_date on partapp (Appdate);
create index ix_partapp_unaudited on partapp (Id) where CheckTime is null;
-- @ensured
create unique index ix_partapp_code on partapp (Code);

create table partappdl (
    dlId integer not null primary key,
    AppId integer,
    PartId integer,
    Qty numeric(18,4),
    dlNote varchar(250)
);

create index ix_partappdl_bill on partappdl (AppId);
create index ix_partappdl_part on partappdl (PartId);

create table partin (
    Id integer not null primary key,
    Code varchar(30),
    Indate date,
    Incode varchar(50),
    Intype varchar(50),
    Inout integer,
    Handman varchar(50),
    Billman varchar(30),
    BillTime timestamp(0),
    Checkman varchar(30),
    CheckTime timestamp(0),
    Notes text
);

create index ix_partin_date on partin (Indate);
create index ix_partin_unaudited on partin (Id) where CheckTime is null;
-- @ensured
create unique index ix_partin_code on partin (Code);

create table partindl (
    dlId integer not null primary key,
    InId integer,
    PartId integer,
    Qty numeric(18,4),
    Price numeric(18,8),
    Fund numeric(18,2),
    dlNote varchar(250),
    AppdlId integer
);

create index ix_partindl_bill on partindl (InId);
create index ix_partindl_part on partindl (PartId);
create index ix_partindl_appdl on partindl (AppdlId) where AppdlId is not null;

create table partuse (
    Id integer not null primary key,
    Code varchar(30),
    Appdate date,
    Appcode varchar(50),
    Handman varchar(50),
    Billman varchar(30),
    BillTime timestamp(0),
    Checkman varchar(30),
    CheckTime timestamp(0),
    Notes text
);

create index ix_partuse_date on partuse (Appdate);
create index ix_partuse_unaudited on partuse (Id) where CheckTime is null;
-- @ensured
create unique index ix_partuse_code on partuse (Code);

create table partusedl (
    dlId integer not null primary key,
    UseId integer,
    PartId integer,
    Qty numeric(18,4),
    dlNote varchar(250)
);

create index ix_partusedl_bill on partusedl (UseId);
create index ix_partusedl_part on partusedl (PartId);

create table partout (
    Id integer not null primary key,
    Code varchar(30),
    Outdate date,
    Outcode varchar(50),
    Outype varchar(50),
    Inout integer,
    Handman varchar(50),
    Billman varchar(30),
    BillTime timestamp(0),
    Checkman varchar(30),
    CheckTime timestamp(0),
    Notes text
);

create index ix_partout_date on partout (Outdate);
create index ix_partout_unaudited on partout (Id) where CheckTime is null;
-- @ensured
create unique index ix_partout_code on partout (Code);

create table partoutdl (
    dlId integer not null primary key,
    OutId integer,
    PartId integer,
    Qty numeric(18,4),
    Price numeric(18,8),
    Fund numeric(18,2),
    dlNote varchar(250),
    UsedlId integer
);

create index ix_partoutdl_bill on partoutdl (OutId);
create index ix_partoutdl_part on partoutdl (PartId);
create index ix_partoutdl_usedl on partoutdl (UsedlId) where UsedlId is not null;

-- Application and use lines with the quantity received / issued against them so far (unaudited
-- bills included), rounded as the quantities are stored; null while nothing was. One grouped pass
-- over the fulfilling lines, joined to the lines.
-- @since 3.4
create view partappdl2 as select d.*, round(r.QtyIn, 4) as QtyIn from partappdl d left join (select AppdlId, sum(Qty) as QtyIn from partindl where AppdlId is not null group by AppdlId) r on r.AppdlId = d.dlId;
-- @since 3.4
create view partusedl2 as select d.*, round(r.QtyOut, 4) as QtyOut from partusedl d left join (select UsedlId, sum(Qty) as QtyOut from partoutdl where UsedlId is not null group by UsedlId) r on r.UsedlId = d.dlId;


-- Spare parts: installation and repair records ---------------------------------------------------

create table Partfixs (
    Id integer not null primary key,
    PartId integer,
    EqiId integer,
    Fixtime timestamp(0),
    Fixman varchar(30),
    FixQty numeric(18,4),
    Unfixtime timestamp(0),
    Unfixman varchar(30),
    UnfixReason varchar(50),
    Remarks text
);

create index ix_partfixs_part on Partfixs (PartId);
create index ix_partfixs_eqi on Partfixs (EqiId);

create table Partrepairs (
    Id integer not null primary key,
    PartId integer,
    RepairDate timestamp(0),
    Troubles text,
    RepairDetails text,
    Repairman varchar(20),
    CostTime double precision,
    CostMoney numeric(18,2),
    Notes varchar(250)
);

create index ix_partrepairs_part on Partrepairs (PartId);


-- Repair requests and repair orders --------------------------------------------------------------

create table repairapps (
    Id integer not null primary key,
    Code varchar(30),
    AssetId integer,
    Appdate timestamp(0),
    Appcode varchar(30),
    Appman varchar(30),
    AppmanTel varchar(50),
    AppReason varchar(150),
    Details text,
    Notes varchar(250),
    Billman varchar(50),
    BillTime timestamp(0),
    Checkman varchar(50),
    CheckTime timestamp(0),
    Authman varchar(50),
    AuthTime timestamp(0)
);

create index ix_repairapps_asset on repairapps (AssetId);
create index ix_repairapps_date on repairapps (Appdate);
create index ix_repairapps_unaudited on repairapps (Id) where CheckTime is null;

-- Exactly one of the six source columns (DianId ... EqiId) is set in every order.
create table repairs (
    Id integer not null primary key,
    Code varchar(20),
    RepairDate timestamp(0),
    FinishDate timestamp(0),
    Trouble text,
    Handman varchar(20),
    Acpman varchar(20),
    AcpDate timestamp(0),
    RepairClass varchar(50),
    RepairFactory varchar(50),
    Repairmans varchar(50),
    RepairDetails text,
    RepairCost numeric(18,2),
    RepairHours numeric(18,4),
    Remark varchar(250),
    Billman varchar(20),
    BillTime timestamp(0),
    Checkman varchar(20),
    CheckTime timestamp(0),
    DianId integer,
    DingId integer,
    HaulId integer,
    AppId integer,
    AccId integer,
    EqiId integer,
    Partcost numeric(18,2) -- @since 3.4
);

create index ix_repairs_date on repairs (RepairDate);
create index ix_repairs_unfinished on repairs (Id) where FinishDate is null;
-- One index per source, each holding only the orders of that source.
create index ix_repairs_dian on repairs (DianId) where DianId is not null;
create index ix_repairs_ding on repairs (DingId) where DingId is not null;
create index ix_repairs_haul on repairs (HaulId) where HaulId is not null;
create index ix_repairs_app on repairs (AppId) where AppId is not null;
create index ix_repairs_acc on repairs (AccId) where AccId is not null;
create index ix_repairs_eqi on repairs (EqiId) where EqiId is not null;

-- The parts used by an order, one row per line; the lines have no key of their own.
create table repairspt (
    RepairId integer not null,
    PartId integer,
    Qty numeric(18,4),
    dlNote varchar(50),
    Price numeric(18,8), -- @since 3.4
    Fund numeric(18,2) -- @since 3.4
);

create index ix_repairspt_repair on repairspt (RepairId);
create index ix_repairspt_part on repairspt (PartId);


-- Spot inspection -------------------------------------------------------------------------------

create table dianitems (
    Id integer not null primary key,
    AssetId integer,
    ItemName varchar(50),
    Methodx varchar(50),
    Standardx varchar(50),
    Worktents text
);

create index ix_dianitems_asset on dianitems (AssetId);

-- Numbered by the database; one result per item and day.
create table diancords (
    Id autoid,
    ItemId integer,
    Caredate date,
    Cresult smallint
);

create unique index ix_diancords_item_day on diancords (ItemId, Caredate);
create index ix_diancords_day on diancords (Caredate);

create table dianblems (
    DianId integer not null primary key,
    Code varchar(30),
    Problems text,
    Treatments text,
    UseDeptId integer,
    Useman varchar(30),
    Reportman varchar(30),
    Billman varchar(30),
    BillTime timestamp(0),
    Checkman varchar(30),
    CheckTime timestamp(0),
    Suspendman varchar(30),
    SuspendTime timestamp(0)
);

create index ix_dianblems_open on dianblems (DianId) where SuspendTime is null;


-- Periodic maintenance plans (the period units serve lubrication and verification too) ----------

create table careunits (
    Id integer not null primary key,
    Code varchar(10),
    Name varchar(20)
);

-- The units that the date arithmetic understands; a new plan starts with unit 1.
insert into careunits (Id, Code, Name) values (1, 'd', '天');
insert into careunits (Id, Code, Name) values (2, 'ww', '周');
insert into careunits (Id, Code, Name) values (3, 'm', '月');
insert into careunits (Id, Code, Name) values (4, 'yyyy', '年');

create table ding (
    Id integer not null primary key,
    Code varchar(20),
    AssetId integer,
    Carename varchar(50),
    Plandays integer,
    DaysUnitId integer,
    Careman varchar(30),
    Billman varchar(30),
    BillTime timestamp(0),
    Checkman varchar(30),
    CheckTime timestamp(0),
    Notes varchar(150)
);

create index ix_ding_asset on ding (AssetId);
create index ix_ding_unaudited on ding (Id) where CheckTime is null;

create table dingdl (
    dlId integer not null primary key,
    BillId integer,
    ItemName varchar(50),
    Worktents varchar(250),
    Workhours numeric(18,4),
    dlNote varchar(250)
);

create index ix_dingdl_bill on dingdl (BillId);


-- Team inspection -------------------------------------------------------------------------------

-- @since 3.4
create table jianstand (
    Id integer not null primary key,
    Name varchar(50),
    Postname varchar(30),
    Billman varchar(30),
    BillTime timestamp(0),
    Checkman varchar(30),
    CheckTime timestamp(0)
);

-- @since 3.4
create table jianstandl (
    dlId integer not null primary key,
    MastId integer,
    AssetId integer,
    ItemName varchar(30),
    Periods varchar(20),
    Stands varchar(150),
    Methods varchar(50),
    Notes varchar(50)
);

-- @since 3.4
create index ix_jianstandl_stand on jianstandl (MastId);
-- @since 3.4
create index ix_jianstandl_asset on jianstandl (AssetId);

-- @since 3.4
create table jianday (
    Id integer not null primary key,
    StandId integer,
    Bizdate date,
    ClassA varchar(10),
    HeadmanA varchar(20),
    WorkersA varchar(50),
    ClassB varchar(10),
    HeadmanB varchar(20),
    WorkersB varchar(50),
    ClassC varchar(10),
    HeadmanC varchar(20),
    WorkersC varchar(50),
    Runnings text,
    Billman varchar(30),
    BillTime timestamp(0),
    Checkman varchar(30),
    CheckTime timestamp(0)
);

-- @since 3.4
create index ix_jianday_stand on jianday (StandId, Bizdate);

-- @since 3.4
create table jiancords (
    Id integer not null primary key,
    StandlId integer,
    DayId integer,
    Cortime timestamp(0),
    Corman varchar(20),
    Corflag integer,
    Colflag integer
);

-- @since 3.4
create index ix_jiancords_day on jiancords (DayId, StandlId);


-- Lubrication -----------------------------------------------------------------------------------

create table oilitems (
    Id integer not null primary key,
    AssetId integer,
    OilItem varchar(50),
    OilType varchar(50),
    Oildays integer,
    DaysUnitId integer,
    Reperiod varchar(50),
    Oilnotes varchar(250),
    OilnameA varchar(50),
    OilnameB varchar(50),
    OilCapa numeric(18,4),
    Supplier varchar(50),
    Splrtels varchar(50)
);

create index ix_oilitems_asset on oilitems (AssetId);

create table oilcords (
    Id integer not null primary key,
    ItemId integer,
    OilDate timestamp(0),
    OilState varchar(50),
    Oilman varchar(30),
    Oilname varchar(50),
    Oilqty numeric(18,4),
    Oilmarks varchar(250)
);

create index ix_oilcords_item on oilcords (ItemId, OilDate);
create index ix_oilcords_date on oilcords (OilDate);


-- Special equipment and verification ------------------------------------------------------------

create table tezhongs (
    AssetId integer not null primary key,
    Checktype varchar(30),
    UseCode varchar(50),
    Designer varchar(50),
    Installer varchar(50),
    Checkdays integer,
    DaysUnitId integer,
    Careman varchar(30),
    Remarks varchar(250),
    LastChkId integer
);

-- The audited records of an equipment form one chain through PrevId; the file's LastChkId is
-- its newest member.
create table checkups (
    Id integer not null primary key,
    AssetId integer,
    PrevId integer,
    ChkDate date,
    ChkCompany varchar(50),
    ChkResult varchar(50),
    ChkCode varchar(50),
    Chkman varchar(50),
    Vldman varchar(50),
    Remarks text,
    Billman varchar(30),
    BillTime timestamp(0),
    Checkman varchar(30),
    CheckTime timestamp(0)
);

create index ix_checkups_asset on checkups (AssetId);
create index ix_checkups_date on checkups (ChkDate);
create index ix_checkups_unaudited on checkups (Id) where CheckTime is null;


-- Overhaul plans --------------------------------------------------------------------------------

create table overhaul (
    Id integer not null primary key,
    Code varchar(50),
    PlanCode varchar(50),
    Planame varchar(50),
    PlanDate date,
    Billman varchar(50),
    BillTime timestamp(0),
    Checkman varchar(50),
    CheckTime timestamp(0),
    Authman varchar(50),
    AuthTime timestamp(0),
    Notes varchar(250)
);

create index ix_overhaul_date on overhaul (PlanDate);
create index ix_overhaul_unaudited on overhaul (Id) where CheckTime is null;

create table overhauldl (
    dlId integer not null primary key,
    BillId integer,
    AssetId integer,
    Worktents text,
    BeginDate date,
    EndDate date,
    Lawmans varchar(100),
    PlanFund numeric(18,2),
    dlNote varchar(50)
);

create index ix_overhauldl_bill on overhauldl (BillId);
create index ix_overhauldl_asset on overhauldl (AssetId);


-- Grid layouts and report templates --------------------------------------------------------------

-- One saved column layout per grid layout id.
create table syscols (
    F02 integer not null primary key,
    F06 text
);

create table report (
    Id integer not null primary key,
    GrpId integer,
    Title varchar(100),
    Fr3File blob
);

create index ix_report_group on report (GrpId);


-- Backup, documents and toolbox links ------------------------------------------------------------

-- A single row: the schedule (0 none, 1 at exit, 2 Mondays, 3 the first of the month) and the
-- directory on the database's machine.
create table backup (
    TypeId integer,
    BackDir varchar(250)
);

insert into backup (TypeId, BackDir) values (0, '');

-- Numbered by the database.
create table link (
    Id autoid,
    GroupId integer,
    Title varchar(100),
    lpFile varchar(250),
    lpParameters varchar(250),
    Note varchar(250)
);

-- Numbered by the database.
create table doc (
    Id autoid,
    Title varchar(100),
    Source varchar(250),
    DocData blob,
    Note varchar(250)
);
