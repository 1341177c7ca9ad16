-- The pristine main database: every table, the unit view and the seed rows.
-- Every insert of the program lists its values in these column orders without
-- column names, so the orders below must not change.

CREATE TABLE assets (
    assets_id        INTEGER PRIMARY KEY,
    assets_name      TEXT,
    acctbk_item      INTEGER,
    user_id          INTEGER,
    status           INTEGER,
    create_date      TEXT,
    unit             INTEGER,
    count_now        REAL,
    price_now        REAL,
    balance          REAL,
    assets_nbr       TEXT,
    buy_count_all    REAL,
    buy_add_charge   REAL,
    buy_cost_price   REAL,
    buy_charge_all   REAL,
    sell_count_all   REAL,
    sell_price_all   REAL,
    sell_value_all   REAL,
    diff_type        INTEGER,
    diff_value       REAL,
    pay_type         INTEGER,
    pay_first        REAL,
    pay_assets_id    INTEGER,
    pay_borrow       REAL,
    borrow_assets_id INTEGER,
    return_borrow    REAL,
    return_state     INTEGER,
    bank_id          INTEGER,
    other_income     REAL
);

CREATE TABLE payment_seq (
    seq_id      INTEGER PRIMARY KEY,
    seq_date    TEXT,
    amount      REAL,
    pay_type    INTEGER,
    from_assets INTEGER,
    to_assets   INTEGER,
    seq_type    INTEGER,
    user_id     INTEGER,
    create_date TEXT,
    status      INTEGER,
    seq_flag    INTEGER,
    "desc"      TEXT,
    stat_type   INTEGER,
    curr_count  REAL,
    curr_price  REAL
);

-- The journal lists and the statistics all select by booking date.
CREATE INDEX payment_seq_date ON payment_seq (seq_date);
-- An asset's own journal (the undo of a purchase lists it) by either side.
-- A database made before these existed gets them when it is opened.
CREATE INDEX payment_seq_from ON payment_seq (from_assets);
CREATE INDEX payment_seq_to ON payment_seq (to_assets);

CREATE TABLE dict_def (
    dict_id    INTEGER,
    dict_note  TEXT,
    "class"    INTEGER,
    class_note TEXT,
    show_index INTEGER,
    dict_flag  INTEGER,
    PRIMARY KEY (dict_id, "class")
);

CREATE TABLE acctbk_item_def (
    accbk_item  INTEGER PRIMARY KEY,
    name        TEXT,
    assets_type INTEGER
);

CREATE TABLE operator (
    user_id        INTEGER PRIMARY KEY,
    passwd         TEXT,
    name           TEXT,
    create_time    TEXT,
    last_load_teme TEXT
);

CREATE TABLE bank (
    bank_id    INTEGER PRIMARY KEY,
    bank_name  TEXT,
    show_index INTEGER
);

CREATE TABLE Seq (
    SeqType INTEGER PRIMARY KEY,
    SeqId   INTEGER
);

-- The unit names: the units of asset kind k are dictionary 100 + k.
CREATE VIEW QryDictUnit (dict_id, "class", class_note) AS
    SELECT dict_id, "class", class_note FROM dict_def WHERE dict_id IN (101, 102, 103);

-- The placeholder asset 0 ("no asset"): the lists join assets to themselves by
-- inner joins, so a reference 0 must find a row. Its item 0 has no
-- acctbk_item_def row, which keeps it out of every asset list.
INSERT INTO assets VALUES (0, '无', 0, 1, 0, '2010-01-01 00:00:00', 1, 1, 0, 0, '',
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

-- Member 1 is internal (never offered for login); 100000 is the administrator.
INSERT INTO operator VALUES (1, '', '家庭', '2010-01-01', '2010-01-01');
INSERT INTO operator VALUES (100000, '', '管理员', '2010-01-01', '2010-01-01');

-- System items have codes below 100; 11 holds the loans, 33 investments of quantity one.
INSERT INTO acctbk_item_def VALUES (10, '现金', 1);
INSERT INTO acctbk_item_def VALUES (11, '贷款', 1);
INSERT INTO acctbk_item_def VALUES (12, '活期存款', 1);
INSERT INTO acctbk_item_def VALUES (13, '定期存款', 1);
INSERT INTO acctbk_item_def VALUES (14, '信用卡', 1);
INSERT INTO acctbk_item_def VALUES (15, '网络支付账户', 1);
INSERT INTO acctbk_item_def VALUES (16, '借出款项', 1);
INSERT INTO acctbk_item_def VALUES (21, '房产', 2);
INSERT INTO acctbk_item_def VALUES (22, '汽车', 2);
INSERT INTO acctbk_item_def VALUES (23, '家用电器', 2);
INSERT INTO acctbk_item_def VALUES (24, '收藏品', 2);
INSERT INTO acctbk_item_def VALUES (25, '其他实物', 2);
INSERT INTO acctbk_item_def VALUES (31, '股票', 3);
INSERT INTO acctbk_item_def VALUES (32, '基金', 3);
INSERT INTO acctbk_item_def VALUES (33, '银行理财', 3);
INSERT INTO acctbk_item_def VALUES (34, '债券', 3);
INSERT INTO acctbk_item_def VALUES (35, '黄金', 3);

-- System banks have ids below 1000.
INSERT INTO bank VALUES (1, '中国工商银行', 1);
INSERT INTO bank VALUES (2, '中国农业银行', 2);
INSERT INTO bank VALUES (3, '中国银行', 3);
INSERT INTO bank VALUES (4, '中国建设银行', 4);
INSERT INTO bank VALUES (5, '交通银行', 5);
INSERT INTO bank VALUES (6, '中国邮政储蓄银行', 6);
INSERT INTO bank VALUES (7, '招商银行', 7);
INSERT INTO bank VALUES (8, '中信银行', 8);
INSERT INTO bank VALUES (9, '上海浦东发展银行', 9);
INSERT INTO bank VALUES (10, '兴业银行', 10);
INSERT INTO bank VALUES (11, '中国民生银行', 11);
INSERT INTO bank VALUES (12, '中国光大银行', 12);
INSERT INTO bank VALUES (13, '华夏银行', 13);
INSERT INTO bank VALUES (14, '平安银行', 14);
INSERT INTO bank VALUES (15, '广发银行', 15);
INSERT INTO bank VALUES (16, '住房公积金管理中心', 16);

-- Counters begin above every seed id: user rows are never system rows.
INSERT INTO Seq VALUES (1, 1);       -- payment_seq.seq_id
INSERT INTO Seq VALUES (2, 100);     -- acctbk_item_def.accbk_item
INSERT INTO Seq VALUES (3, 1);       -- assets.assets_id
INSERT INTO Seq VALUES (4, 1000);    -- bank.bank_id
INSERT INTO Seq VALUES (5, 100001);  -- operator.user_id

-- Dictionaries. class 999999 marks a system entry (kept last, never renamed or deleted).

INSERT INTO dict_def VALUES (1, '资产类型', 1, '货币类资产', 1, 0);
INSERT INTO dict_def VALUES (1, '资产类型', 2, '实物类资产', 2, 0);
INSERT INTO dict_def VALUES (1, '资产类型', 3, '投资类资产', 3, 0);

INSERT INTO dict_def VALUES (2, '统计类型', 0, '正常', 1, 0);
INSERT INTO dict_def VALUES (2, '统计类型', 1, '不统计', 2, 0);

INSERT INTO dict_def VALUES (4, '资产状态', 0, '正常', 1, 0);
INSERT INTO dict_def VALUES (4, '资产状态', 1, '注销', 2, 0);
INSERT INTO dict_def VALUES (4, '资产状态', 2, '已售完', 3, 0);
INSERT INTO dict_def VALUES (4, '资产状态', 3, '已还清', 4, 0);

INSERT INTO dict_def VALUES (6, '盈亏类型', 0, '无', 1, 0);
INSERT INTO dict_def VALUES (6, '盈亏类型', 1, '盈利', 2, 0);
INSERT INTO dict_def VALUES (6, '盈亏类型', 2, '亏损', 3, 0);

INSERT INTO dict_def VALUES (7, '贷款状态', 0, '无欠款', 1, 0);
INSERT INTO dict_def VALUES (7, '贷款状态', 1, '未还清', 2, 0);

INSERT INTO dict_def VALUES (10, '记帐类型', 11, '收入', 1, 0);
INSERT INTO dict_def VALUES (10, '记帐类型', 12, '支出', 2, 0);
INSERT INTO dict_def VALUES (10, '记帐类型', 13, '转帐', 3, 0);
INSERT INTO dict_def VALUES (10, '记帐类型', 14, '实物资产买入(首付)', 4, 0);
INSERT INTO dict_def VALUES (10, '记帐类型', 15, '实物资产买入(贷款)', 5, 0);
INSERT INTO dict_def VALUES (10, '记帐类型', 16, '实物资产附加支付', 6, 0);
INSERT INTO dict_def VALUES (10, '记帐类型', 17, '实物资产卖出', 7, 0);
INSERT INTO dict_def VALUES (10, '记帐类型', 18, '投资资产买入', 8, 0);
INSERT INTO dict_def VALUES (10, '记帐类型', 19, '投资资产卖出', 9, 0);
INSERT INTO dict_def VALUES (10, '记帐类型', 20, '偿还贷款', 10, 0);
INSERT INTO dict_def VALUES (10, '记帐类型', 21, '实物资产收益', 11, 0);
INSERT INTO dict_def VALUES (10, '记帐类型', 22, '投资资产收益', 12, 0);

INSERT INTO dict_def VALUES (11, '收入类型', 1, '工资', 1, 0);
INSERT INTO dict_def VALUES (11, '收入类型', 2, '奖金', 2, 0);
INSERT INTO dict_def VALUES (11, '收入类型', 3, '补贴', 3, 0);
INSERT INTO dict_def VALUES (11, '收入类型', 4, '利息', 4, 0);
INSERT INTO dict_def VALUES (11, '收入类型', 5, '兼职收入', 5, 0);
INSERT INTO dict_def VALUES (11, '收入类型', 6, '礼金', 6, 0);
INSERT INTO dict_def VALUES (11, '收入类型', 7, '报销', 7, 0);
INSERT INTO dict_def VALUES (11, '收入类型', 999999, '其他收入', 999999, 0);

INSERT INTO dict_def VALUES (12, '支出类型', 1, '餐饮', 1, 0);
INSERT INTO dict_def VALUES (12, '支出类型', 2, '交通', 2, 0);
INSERT INTO dict_def VALUES (12, '支出类型', 3, '住房', 3, 0);
INSERT INTO dict_def VALUES (12, '支出类型', 4, '水电燃气', 4, 0);
INSERT INTO dict_def VALUES (12, '支出类型', 5, '通讯', 5, 0);
INSERT INTO dict_def VALUES (12, '支出类型', 6, '服饰', 6, 0);
INSERT INTO dict_def VALUES (12, '支出类型', 7, '日用品', 7, 0);
INSERT INTO dict_def VALUES (12, '支出类型', 8, '医疗', 8, 0);
INSERT INTO dict_def VALUES (12, '支出类型', 9, '教育', 9, 0);
INSERT INTO dict_def VALUES (12, '支出类型', 10, '娱乐', 10, 0);
INSERT INTO dict_def VALUES (12, '支出类型', 11, '人情往来', 11, 0);
INSERT INTO dict_def VALUES (12, '支出类型', 12, '保险', 12, 0);
INSERT INTO dict_def VALUES (12, '支出类型', 999999, '其他支出', 999999, 0);

INSERT INTO dict_def VALUES (13, '转帐类型', 1, '存款', 1, 0);
INSERT INTO dict_def VALUES (13, '转帐类型', 2, '取款', 2, 0);
INSERT INTO dict_def VALUES (13, '转帐类型', 3, '转帐', 3, 0);
INSERT INTO dict_def VALUES (13, '转帐类型', 4, '还信用卡', 4, 0);
INSERT INTO dict_def VALUES (13, '转帐类型', 999999, '其他转帐', 999999, 0);

-- The kinds with a fixed pay_type 1.
INSERT INTO dict_def VALUES (14, '实物资产买入首付类型', 1, '买入首付', 1, 0);
INSERT INTO dict_def VALUES (15, '实物资产买入贷款类型', 1, '买入贷款', 1, 0);
INSERT INTO dict_def VALUES (17, '实物资产卖出类型', 1, '卖出', 1, 0);
INSERT INTO dict_def VALUES (18, '投资资产买入类型', 1, '买入', 1, 0);
INSERT INTO dict_def VALUES (19, '投资资产卖出类型', 1, '卖出', 1, 0);
INSERT INTO dict_def VALUES (20, '实物资产还贷类型', 1, '还贷', 1, 0);

INSERT INTO dict_def VALUES (16, '实物资产附加支付类型', 1, '装修', 1, 0);
INSERT INTO dict_def VALUES (16, '实物资产附加支付类型', 2, '维修保养', 2, 0);
INSERT INTO dict_def VALUES (16, '实物资产附加支付类型', 3, '税费', 3, 0);
INSERT INTO dict_def VALUES (16, '实物资产附加支付类型', 4, '保险', 4, 0);
INSERT INTO dict_def VALUES (16, '实物资产附加支付类型', 999999, '其他支付', 999999, 0);

INSERT INTO dict_def VALUES (21, '实物资产收益类型', 1, '租金收入', 1, 0);
INSERT INTO dict_def VALUES (21, '实物资产收益类型', 2, '补偿收入', 2, 0);
INSERT INTO dict_def VALUES (21, '实物资产收益类型', 999999, '其他收益', 999999, 0);

INSERT INTO dict_def VALUES (22, '投资资产收益类型', 1, '分红', 1, 0);
INSERT INTO dict_def VALUES (22, '投资资产收益类型', 2, '利息', 2, 0);
INSERT INTO dict_def VALUES (22, '投资资产收益类型', 3, '红股', 3, 0);
INSERT INTO dict_def VALUES (22, '投资资产收益类型', 999999, '其他收益', 999999, 0);

INSERT INTO dict_def VALUES (101, '货币资产单位类型', 1, '元', 1, 0);

INSERT INTO dict_def VALUES (102, '实物资产单位类型', 1, '套', 1, 0);
INSERT INTO dict_def VALUES (102, '实物资产单位类型', 2, '辆', 2, 0);
INSERT INTO dict_def VALUES (102, '实物资产单位类型', 3, '台', 3, 0);
INSERT INTO dict_def VALUES (102, '实物资产单位类型', 4, '件', 4, 0);
INSERT INTO dict_def VALUES (102, '实物资产单位类型', 5, '个', 5, 0);

INSERT INTO dict_def VALUES (103, '投资资产单位类型', 1, '股', 1, 0);
INSERT INTO dict_def VALUES (103, '投资资产单位类型', 2, '份', 2, 0);
INSERT INTO dict_def VALUES (103, '投资资产单位类型', 3, '克', 3, 0);

INSERT INTO dict_def VALUES (132, '实物资产支付方式', 1, '全额付款', 1, 0);
INSERT INTO dict_def VALUES (132, '实物资产支付方式', 2, '商业贷款', 2, 0);
INSERT INTO dict_def VALUES (132, '实物资产支付方式', 3, '公积金贷款', 3, 0);
INSERT INTO dict_def VALUES (132, '实物资产支付方式', 4, '组合贷款', 4, 0);
INSERT INTO dict_def VALUES (132, '实物资产支付方式', 5, '系统初始', 5, 0);

INSERT INTO dict_def VALUES (133, '投资资产买入方式', 1, '新增投资', 1, 0);
INSERT INTO dict_def VALUES (133, '投资资产买入方式', 2, '追加投资', 2, 0);
INSERT INTO dict_def VALUES (133, '投资资产买入方式', 3, '系统初始', 3, 0);

INSERT INTO dict_def VALUES (1001, '投资资产收益方式', 1, '现金收益', 1, 0);
INSERT INTO dict_def VALUES (1001, '投资资产收益方式', 2, '追加份额', 2, 0);
